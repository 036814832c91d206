#include "platform/common/startup/argument_settings.h"

#include "platform/common/files/dos_path_stand_in.h"
#include "platform/common/loader/board_verdict.h"
#include "platform/common/loader/loader_bounds.h"
#include "platform/common/loader/transfer_progress.h"

void applyArgumentSettings(const CommandLineAnswer& answer)
{
    if (answer.file)
        setDosPathStandIn("d:\\file.hex", answer.file);
    if (answer.promptWaitMs > 0)
        setPromptWait(answer.promptWaitMs);
    if (answer.quietEndMs > 0)
        setQuietEnd(answer.quietEndMs);
    if (answer.timeoutMs > 0)
        setRunBound(answer.timeoutMs);
    if (answer.expectGiven)
        setExpectedText(answer.expectText);
    for (const std::string& text : answer.failTexts)
        addFailText(text);
    if (answer.progress)
        setProgressAsked();
}
