#pragma once
// The updater's two yes/no questions go through here, so that tests answer
// them from a script. Production installs a Qt message box.
#include <functional>
#include <string>

namespace updater {

// Yes/No, no icon. True for Yes.
bool AskYesNo(const std::string& caption, const std::string& text);

using QuestionFn = std::function<bool(const std::string& caption, const std::string& text)>;
// Null answers No to everything.
void SetQuestion(QuestionFn ask);

}  // namespace updater
