/*
 * Holds one question function behind a mutex; AskYesNo copies it out under the lock and calls the
 * copy unlocked, answering No when none is installed.
 */
#include "question.h"

#include <mutex>

namespace updater {
namespace {

std::mutex mutex;
QuestionFn current;

}  // namespace

bool AskYesNo(const std::string& caption, const std::string& text)
{
    QuestionFn ask;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The copy lets a call that blocks while a box is up run without holding the lock, so
        // SetQuestion can still replace the function meanwhile.
        ask = current;
    }
    return ask ? ask(caption, text) : false;
}

void SetQuestion(QuestionFn ask)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = std::move(ask);
}

}  // namespace updater
