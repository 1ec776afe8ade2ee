#include "core/pages/PageBase.h"

#include "core/pages/DocumentEngineError.h"
#include "core/pages/PageDocument.h"

namespace tf {

std::vector<PageBlock> PageBase::blocksOf(const QByteArray& body)
{
    try {
        return PageDocument::fromBytes(body).blocks();
    } catch (const DocumentEngineError&) {
        // Reading shows what it can: a broken body is an empty page. Changes
        // open the body themselves and do not drop this error.
        return {};
    }
}

} // namespace tf
