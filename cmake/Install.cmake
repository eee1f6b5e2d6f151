# cmake --install: the two programs, the desktop entry, the icon at every size, a manual page
# for each program and the demo project.
#
#   bin/zentrel4, bin/zentrel4-tool
#   share/applications/zentrel4.desktop
#   share/icons/hicolor/<N>x<N>/apps/zentrel4.png
#   share/man/man6/zentrel4.6, share/man/man1/zentrel4-tool.1
#   share/zentrel4/demo/            the demo project, read-only for the players
install(TARGETS zentrel4 zentrel4-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zentrel4.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS ZENTREL_ICON_SIZES)
  install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps/zentrel4.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/zentrel4.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/zentrel4-tool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The demo project is written at install time by the zentrel4-tool just built: first into a
# scratch folder of the build folder (its own for every install run), then installed from
# there like any other files (so it is listed in install_manifest.txt and honours DESTDIR).
# An older installed demo is removed first, so no stage of an earlier version lingers in its
# lists. A failure stops the install.
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(zentrel_demo_parent "${CMAKE_INSTALL_DATADIR}/zentrel4")
else()
  set(zentrel_demo_parent "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zentrel4")
endif()
install(CODE "
  string(RANDOM LENGTH 10 zentrel_demo_run)
  set(zentrel_demo_scratch \"${PROJECT_BINARY_DIR}/install-demo-\${zentrel_demo_run}\")
  set(zentrel_demo_stage \"\${zentrel_demo_scratch}/demo\")
  file(REMOVE_RECURSE \"\${zentrel_demo_scratch}\")
  execute_process(COMMAND \"$<TARGET_FILE:zentrel4-tool>\" make-demo \"\${zentrel_demo_stage}\"
                  RESULT_VARIABLE zentrel_demo_result OUTPUT_VARIABLE zentrel_demo_output ERROR_VARIABLE zentrel_demo_output)
  if(NOT zentrel_demo_result EQUAL 0)
    message(FATAL_ERROR \"zentrel4-tool make-demo failed (\${zentrel_demo_result}): \${zentrel_demo_output}\")
  endif()
  file(REMOVE_RECURSE \"\$ENV{DESTDIR}${zentrel_demo_parent}/demo\")
  file(INSTALL DESTINATION \"${zentrel_demo_parent}\" TYPE DIRECTORY FILES \"\${zentrel_demo_stage}\")
  file(REMOVE_RECURSE \"\${zentrel_demo_scratch}\")
")
