// make_title_outline <file>: writes the outline of the emblem's title, set in the screen's bold sans
// face at its designed size, as the main window draws it.
#include "ui/common/Fonts.h"
#include "ui/main/TitleOutline.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_title_outline <file>\n");
        return 2;
    }
    // Uses the offscreen platform unless the caller chose one, so the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::installSubstitutions();
    const QFont font = Fonts::font(Fonts::kHei, TitleOutline::kDesignedPixels, true);
    const QFontMetricsF metrics(font);
    TitleOutline outline;
    // The box is the text advance by the font height. Placing the baseline at the ascent puts the
    // top of the glyphs at y 0, inside the box.
    outline.box = QSizeF(metrics.horizontalAdvance(TitleOutline::kText), metrics.height());
    outline.path.addText(0, metrics.ascent(), font, TitleOutline::kText);

    // QSaveFile replaces the target only on a successful commit, so a failed write leaves any
    // earlier outline in place.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    outline.write(file);
    if (!file.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%s: %lld path elements, box %.1f x %.1f\n", argv[1],
                static_cast<long long>(outline.path.elementCount()), outline.box.width(),
                outline.box.height());
    return 0;
}
