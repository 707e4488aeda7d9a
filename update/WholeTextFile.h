// A text file put in place whole: the text goes to a new file beside the target (its name and
// ".tmp"), and only when every byte of it was written and flushed does that file take the
// target's place, in one step. So a reader finds the earlier file or the new one, never a part;
// a text that cannot be written whole leaves the earlier file as it was, and an error line says
// why.
#pragma once

#include <string>

namespace zek {

// `text` with its line feeds as the C runtime's text mode writes them. Whether `name` now holds
// it; when not, nothing of it is left behind, and the error line names the file as `what`
// ("Inventory file") and says which step failed.
bool writeWholeTextFile(const char* what, const std::string& name, const std::string& text);

}  // namespace zek
