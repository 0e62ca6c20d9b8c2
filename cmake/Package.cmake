# The Debian package, built by scripts/package with `cpack`:
# corvane_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvane maintainers")
set(CPACK_PACKAGE_CONTACT "Corvane maintainers <maintainers@corvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test console for BeiDou RDSS user terminals")
# Debian shows the description as it stands: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Corvane drives a BeiDou RDSS user terminal on a serial line from one window:"
    "it reads the terminal's identity, asks for positions, sends short messages"
    "once or continuously, and counts, shows and logs every answer."
    "The package also holds corvane-run, which runs the same continuous tests"
    "without a window for scripts and CI jobs, and corvane-sim, a simulated"
    "terminal on a pseudo-terminal, for trying both without the device.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window reads in Chinese unless the desktop asks for English, and the
# terminal's own texts are Chinese in either language: without a CJK font
# they show as boxes. Qt's own dialogs and box buttons read in the window's
# language with Qt's translations; without them they read in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
