@ECHO OFF
REM The printer of the file manager's P key: lp, the print command of CUPS.
lp %1 %2 %3 %4 %5 %6 %7 %8 %9
IF ERRORLEVEL 1 ECHO Not printed: P prints with lp (Debian package cups-client), ALT+P sets another command.
