@ECHO OFF
REM The viewer of the file manager's V key: the one named by PAGER, else less.
IF "%PAGER%"=="" GOTO DEFAULT
%PAGER% %1 %2 %3 %4 %5 %6 %7 %8 %9
GOTO END
:DEFAULT
less %1 %2 %3 %4 %5 %6 %7 %8 %9
:END
