#pragma once

#include <QProcessEnvironment>

// The environment for the tools whose output the Output pane reads (compilers, assemblers,
// make): their messages in English, which is what it recognises ("Entering directory",
// "error:"), whatever language the user's session speaks. Every other part of the locale stays
// as it was, so names and text in the user's encoding still work.
QProcessEnvironment withEnglishMessages(QProcessEnvironment environment);
