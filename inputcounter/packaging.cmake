# The second Debian package, corvantix-input-counter, made by CPack from the
# install rules of component "input-counter" (inputcounter/CMakeLists.txt).
# It switches CPack's DEB generator to one package per component and keeps
# the program's own package, made from the rules without a component
# ("Unspecified"), exactly as it was: same name, fields and dependencies.
# Include it right before include(CPack), after the program's package
# variables (it reads their description and summary).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified input-counter)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME corvantix-tracker)
# CPack's DEB generator writes CPACK_PACKAGE_DESCRIPTION_SUMMARY in front of
# every package's description. Each package gets its own first line instead:
# the program's summary moves into its own description, and the summary is
# left to CPack's default, which it does not write. (This holds while the
# top-level project() has no DESCRIPTION.)
if(DEFINED CPACK_PACKAGE_DESCRIPTION_SUMMARY AND DEFINED CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()

set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_NAME corvantix-input-counter)
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_SHLIBDEPS ON)
# The libraries (libc, libsystemd0) come from dpkg-shlibdeps; systemd runs
# it (socket activation, DynamicUser=); logind answers who is active. None of
# the tracker's own dependencies apply.
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_DEPENDS "systemd (>= 247), default-dbus-system-bus | dbus-system-bus")
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_SUGGESTS "corvantix-tracker")
set(CPACK_DEBIAN_INPUT-COUNTER_DESCRIPTION "key and button press counts for Corvantix Tracker on Wayland
On a Wayland desktop no interface tells an application how many keys and
buttons were pressed in its session. This small system service reads the
input devices (as an unprivileged user in the input group) and tells the
user of the seat's active session two numbers: key presses and button
presses, to a resolution of one second. No key code, no position and no
finer timing ever leaves it.")
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_CONTROL_EXTRA
  "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/prerm;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
set(CPACK_DEBIAN_INPUT-COUNTER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
