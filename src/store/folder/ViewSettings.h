#pragma once

#include "store/record/RecordFile.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// How the windows look on this computer: the size each window was left at, whether it was maximised,
// and the text size of the comment editor and the lists. They belong to the screen, not to the class,
// so they are kept in a file of their own beside the record file: a record file carried to another
// computer brings no window sizes along, and the record file's keys keep their meaning.
class ViewSettings
{
public:
    static inline const QString kFileName = QStringLiteral("jiemian.ini");
    static inline const QString kWindowSection = QStringLiteral("chuangkou");
    static inline const QString kTextSection = QStringLiteral("zihao");
    static inline const QString kTextPercentKey = QStringLiteral("bili");

    // The text size as a percentage of the size each control is designed with.
    static constexpr int kDefaultTextPercent = 100;
    static constexpr int kMinTextPercent = 80;
    static constexpr int kMaxTextPercent = 200;
    static constexpr int kTextPercentStep = 10;

    struct WindowSize
    {
        QSize size; // the window's own area, without the frame; the normal size of a maximised window
        bool maximised = false;
        bool operator==(const WindowSize&) const = default;
    };

    explicit ViewSettings(const QString& dataDir);
    const QString& path() const { return m_file.path(); }

    // Nothing when the window's size was never stored or the stored text is no size.
    std::optional<WindowSize> windowSize(const QString& window) const;
    void setWindowSize(const QString& window, const WindowSize& size) const;

    // A stored value outside the range, or no number, reads as the default.
    int textPercent() const;
    void setTextPercent(int percent) const;
    // One step larger or smaller, within the range.
    static int largerText(int percent);
    static int smallerText(int percent);
    // A control's designed pixel size at the given percentage, never below 8 pixels.
    static int textPixels(int designedPixels, int percent);

    // Where a window opens: `wanted` (its own area) no larger than what the available screen area
    // leaves beside the frame, centred on `centre` and then moved so that the frame lies inside the
    // available area. Returns the window's own area.
    static QRect fittedPlace(QSize wanted, QPoint centre, QMargins frame, const QRect& available);

private:
    RecordFile m_file;
};
