#include "platform/files/SaveFiles.h"

#include <QSaveFile>

namespace tf::SaveFiles {

bool commit(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tf::SaveFiles
