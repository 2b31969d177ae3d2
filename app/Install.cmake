# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Pivra.
#
# For the current user (the default): component "program" is a self-contained folder holding
# Pivra120 and its icon. The program keeps its settings file beside itself, so the default
# folder is one the user can write to. Component "desktop" is the menu entry and the themed
# icons in the user's own data folder ($XDG_DATA_HOME, by default ~/.local/share), pointing into
# the folder above. Both are written at install time, so `cmake --install <build> --prefix
# <folder>` may choose any folder.
#
# With PIVRA_SYSTEM_LAYOUT (a distribution package): the GNUInstallDirs layout under the prefix,
# the program in libexec with `pivra` in bin linking to it, and the menu entry, icons, AppStream
# metainfo and man page under share. Nothing goes into the home of whoever installs.

if(NOT PIVRA_SYSTEM_LAYOUT AND CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local/opt/pivra" CACHE PATH
      "Folder for the program (its settings file is written beside it)" FORCE)
endif()

# The icon PNGs are drawn at build time by the same code as the window's icon.
set(PIVRA_ICON_SIZES 32 48 64 128 256)
set(PIVRA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_executable(pivra_icontool app/IconTool.cpp)
target_link_libraries(pivra_icontool PRIVATE pivra_gui)
set(pivra_icon_files)
foreach(size IN LISTS PIVRA_ICON_SIZES)
  list(APPEND pivra_icon_files ${PIVRA_ICON_DIR}/pivra-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${pivra_icon_files}
  # Leak reports from a sanitizer build must not fail the build of a picture.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:pivra_icontool> ${PIVRA_ICON_DIR} ${PIVRA_ICON_SIZES}
  DEPENDS pivra_icontool
  COMMENT "Drawing the program's icon"
  VERBATIM)
add_custom_target(pivra_icons ALL DEPENDS ${pivra_icon_files})

# A copy in the build folder, so that editing the template reconfigures.
configure_file(${CMAKE_CURRENT_LIST_DIR}/pivra.desktop.in ${CMAKE_BINARY_DIR}/pivra.desktop.in COPYONLY)

# The desktop test installs from the build folder: it needs the program and the icons built.
if(TARGET test_desktop)
  add_dependencies(test_desktop Pivra120 pivra_icons)
endif()

if(PIVRA_SYSTEM_LAYOUT)
  include(GNUInstallDirs)
  # The program keeps its own name (window class, the prefix of its messages); users start it
  # as `pivra`.
  set(pivra_libexec ${CMAKE_INSTALL_LIBEXECDIR}/pivra)
  install(TARGETS Pivra120 RUNTIME DESTINATION ${pivra_libexec})
  file(RELATIVE_PATH pivra_link_target /${CMAKE_INSTALL_BINDIR} /${pivra_libexec}/Pivra120)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
file(CREATE_LINK \"${pivra_link_target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pivra\" SYMBOLIC)
message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pivra -> ${pivra_link_target}\")")

  foreach(size IN LISTS PIVRA_ICON_SIZES)
    install(FILES ${PIVRA_ICON_DIR}/pivra-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pivra.png)
  endforeach()

  # The entry starts the program by its name in PATH and shows the icon by its theme name.
  set(PIVRA_TRYEXEC pivra)
  set(PIVRA_EXEC pivra)
  set(PIVRA_ICON pivra)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/pivra.desktop.in ${CMAKE_BINARY_DIR}/system/pivra.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/system/pivra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.github.pivra.Pivra.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/pivra.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  return()
endif()

install(TARGETS Pivra120 RUNTIME DESTINATION . COMPONENT program)
install(FILES ${PIVRA_ICON_DIR}/pivra-256.png DESTINATION . RENAME pivra.png COMPONENT program)

install(CODE "set(PIVRA_DESKTOP_TEMPLATE \"${CMAKE_BINARY_DIR}/pivra.desktop.in\")
set(PIVRA_ICON_DIR \"${PIVRA_ICON_DIR}\")
set(PIVRA_ICON_SIZES \"${PIVRA_ICON_SIZES}\")
set(PIVRA_DESKTOP_ID \"${PIVRA_DESKTOP_ID}\")" COMPONENT desktop)
install(CODE [==[
  # Where the user's menu entries and icons live.
  set(pivra_data_home "$ENV{XDG_DATA_HOME}")
  if(NOT IS_ABSOLUTE "${pivra_data_home}" AND IS_ABSOLUTE "$ENV{HOME}")
    set(pivra_data_home "$ENV{HOME}/.local/share")
  endif()
  if(NOT IS_ABSOLUTE "${pivra_data_home}")
    message(WARNING "Neither XDG_DATA_HOME nor HOME is set: no menu entry installed")
  else()
    foreach(size IN LISTS PIVRA_ICON_SIZES)
      file(INSTALL DESTINATION "${pivra_data_home}/icons/hicolor/${size}x${size}/apps" TYPE FILE
           RENAME pivra.png FILES "${PIVRA_ICON_DIR}/pivra-${size}.png")
    endforeach()

    # Values of the entry: a path in Exec is quoted when it holds a reserved character, and
    # every value escapes its backslashes.
    set(pivra_exe "${CMAKE_INSTALL_PREFIX}/Pivra120")
    string(REPLACE "%" "%%" pivra_exec "${pivra_exe}")
    if(pivra_exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
      foreach(c "\\" "\"" "`" "$")
        string(REPLACE "${c}" "\\${c}" pivra_exec "${pivra_exec}")
      endforeach()
      set(pivra_exec "\"${pivra_exec}\"")
    endif()
    string(REPLACE "\\" "\\\\" PIVRA_EXEC "${pivra_exec}")
    string(REPLACE "\\" "\\\\" PIVRA_TRYEXEC "${pivra_exe}")
    # By its theme name, from the icons just installed into the user's theme folder.
    set(PIVRA_ICON pivra)

    # Its own desktop id, so that it and a package's pivra.desktop do not hide each other. An
    # entry of the old name that an earlier install wrote for this same program would hide the
    # package's: it goes.
    set(pivra_entry "${pivra_data_home}/applications/${PIVRA_DESKTOP_ID}.desktop")
    set(pivra_old_entry "$ENV{DESTDIR}${pivra_data_home}/applications/pivra.desktop")
    if(EXISTS "${pivra_old_entry}")
      file(STRINGS "${pivra_old_entry}" pivra_old_tryexec REGEX "^TryExec=")
      if(pivra_old_tryexec STREQUAL "TryExec=${PIVRA_TRYEXEC}")
        message(STATUS "Removing the entry of an earlier install: ${pivra_old_entry}")
        file(REMOVE "${pivra_old_entry}")
      endif()
    endif()
    message(STATUS "Installing: $ENV{DESTDIR}${pivra_entry}")
    configure_file("${PIVRA_DESKTOP_TEMPLATE}" "$ENV{DESTDIR}${pivra_entry}" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "$ENV{DESTDIR}${pivra_entry}")
  endif()
]==] COMPONENT desktop)

