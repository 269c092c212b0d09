@ECHO OFF
REM The editor of the file manager's E key: the one named by EDITOR, else vi.
IF "%EDITOR%"=="" GOTO DEFAULT
%EDITOR% %1 %2 %3 %4 %5 %6 %7 %8 %9
GOTO END
:DEFAULT
vi %1 %2 %3 %4 %5 %6 %7 %8 %9
:END
