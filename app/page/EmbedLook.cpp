#include "app/page/EmbedLook.h"

namespace tf::app {

EmbedLook EmbedLook::divider()
{
    EmbedLook look;
    look.kind = PageBlock::Kind::divider;
    return look;
}

} // namespace tf::app
