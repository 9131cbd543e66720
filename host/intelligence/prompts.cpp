/*
 * Joins fixed English wording with the caller's strings; the framed prompt puts the instruction
 * first, then the text between two "---" lines.
 */
#include "prompts.h"

namespace tarvo::host {

QString summaryInstruction() {
    return QStringLiteral(
        "Summarize this workspace thread for a busy operator. Four tight bullets. No preamble.");
}

QString rewriteInstruction(const QString& tone) {
    // `tone` lands mid-sentence, so it must read as an adjective: "friendly" gives "so it is
    // friendly, concise, and ready to post".
    return QStringLiteral("Rewrite this message so it is ") + tone +
           QStringLiteral(", concise, and ready to post in a team channel. Return only the "
                          "rewritten message.");
}

QString promptFrame(const QString& instruction, const QString& text) {
    return instruction + QStringLiteral("\n\n---\n") + text + QStringLiteral("\n---");
}

} // namespace tarvo::host
