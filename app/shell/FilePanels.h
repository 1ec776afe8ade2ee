#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tf::app {

// The program's modal file panels: where to save a file, and which files to
// read. Tests put a scripted one in its place. Main thread only.
class FilePanels {
public:
    virtual ~FilePanels() = default;

    // The chosen path, or none when cancelled. `extensions` (without the
    // dot) limit what the panel offers; empty: any file.
    virtual std::optional<QString> saveFile(QWidget* window, const QString& name, const QStringList& extensions) = 0;
    // The chosen paths, empty when cancelled.
    virtual QStringList openFiles(QWidget* window, const QStringList& extensions, bool several) = 0;

    // The program's panels: the desktop's unless others were set.
    static FilePanels& shared();
    // Replaces them (null gives the desktop's back); the caller keeps them.
    static void setShared(FilePanels* panels);
};

// Through QFileDialog.
class DesktopFilePanels : public FilePanels {
public:
    std::optional<QString> saveFile(QWidget* window, const QString& name, const QStringList& extensions) override;
    QStringList openFiles(QWidget* window, const QStringList& extensions, bool several) override;
};

} // namespace tf::app
