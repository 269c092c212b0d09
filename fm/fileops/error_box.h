// The error box: the one way a file operation reports a failure and asks what to do.
// It names the failure, offers the caller's choices as single keys and shows the
// technical details on F1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The widest line of a message in the box; a longer message goes on over more lines.
inline constexpr size_t kErrorBoxWidth = 60;
// The text in lines of at most `width` characters, broken after a blank where one
// fits, else after a backslash (a long path), else where the line is full; nothing
// of the text is lost but the blanks the lines were broken at.
std::vector<std::string> WrapMessage(std::string_view message, size_t width);
// The box's lines: title "[ ERROR ]", the message (wrapped), an empty line, then one
// line per comma-separated choice, or "Press ESCape to continue" without choices.
std::vector<std::string> ErrorBoxLines(std::string_view message, std::string_view choices);
// The details box: code (as numbers are printed, a blank before one of zero or above),
// its standard text, the module and the routine.
std::vector<std::string> ErrorDetailLines(std::string_view module, std::string_view routine,
                                          int code);

// Shows the box and returns the answer: "A" for ESC (and a click outside the box); the
// first letter of a line typed ("R", or "SHIFT+R" with SHIFT); the choice's letter for
// a click on a choice; otherwise the name of the key that closed it ("ENTER", "F5").
// The box decides nothing: the caller acts on the answer.
std::string ErrorBox(std::string_view module, std::string_view routine, std::string_view message,
                     int code, std::string_view choices);

// The choice an answer stands for: the upper-case first letter of one of `choices`
// when the answer is that letter (either case, with or without SHIFT); 0 otherwise.
char ChoiceOfAnswer(std::string_view answer, std::string_view choices);

// Shows the box until the answer is one of the choices (ESC is Abort) and returns its
// letter: 'A', 'R', 'C' for "Abort,Retry,Continue"; 'A', 'R', 'I' for
// "Abort,Retry,Ignore", where only I or a click on Ignore ignores the failure.
char AskErrorChoice(std::string_view module, std::string_view routine, std::string_view message,
                    int code, std::string_view choices);
