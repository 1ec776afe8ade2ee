// tallyforge-icons <folder> <id> <size>...: writes the program's icon for
// the hicolor theme, <folder>/scalable/apps/<id>.svg and one
// <folder>/<size>x<size>/apps/<id>.png per size, from the drawing the
// sign-in window shows, so that the desktop's icon is the same picture.
#include "app/signin/ProgramIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The side the vector drawing is laid out on; any scale reads the same.
constexpr int svgSide = 256;

bool makeFolderOf(const QString& file)
{
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

bool writeSvg(const QString& file)
{
    if (!makeFolderOf(file))
        return false;
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(svgSide, svgSide));
    svg.setViewBox(QRect(0, 0, svgSide, svgSide));
    svg.setTitle(QStringLiteral("Tallyforge"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    tf::app::paintProgramIcon(painter, svgSide);
    return painter.end();
}

bool writePng(const QString& file, int side)
{
    return makeFolderOf(file) && tf::app::programIcon(side, 1.0).save(file, "PNG");
}

bool fail(const QString& what)
{
    std::fprintf(stderr, "tallyforge-icons: %s\n", qPrintable(what));
    return false;
}

bool writeAll(const QString& folder, const QString& id, const QStringList& sizes)
{
    const QString svg = folder + QStringLiteral("/scalable/apps/") + id + QStringLiteral(".svg");
    if (!writeSvg(svg))
        return fail(QStringLiteral("could not write ") + svg);
    for (const QString& size : sizes) {
        bool isNumber = false;
        const int side = size.toInt(&isNumber);
        if (!isNumber || side < 1)
            return fail(QStringLiteral("not a size: ") + size);
        const QString png = folder + QLatin1Char('/') + size + QLatin1Char('x') + size + QStringLiteral("/apps/") + id
            + QStringLiteral(".png");
        if (!writePng(png, side))
            return fail(QStringLiteral("could not write ") + png);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tallyforge-icons <folder> <id> <size>...\n");
        return 2;
    }
    const QString folder = args.takeFirst();
    const QString id = args.takeFirst();
    return writeAll(folder, id, args) ? 0 : 1;
}
