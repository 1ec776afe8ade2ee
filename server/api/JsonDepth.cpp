/*
 * Scans the text once, byte by byte, counting brackets open outside strings, and stops at the
 * first one past the limit. It does not check that brackets pair up or match in kind.
 */
#include "server/api/JsonDepth.h"

namespace tf::server::JsonDepth {

bool exceeds(const QByteArray& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" passes, while the third "[" of "[[[" returns true at once.
            if (++depth > maxDepth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace tf::server::JsonDepth
