/*
 * Keeps one computer's window sizes and text percentage in a jiemian.ini file inside the data
 * directory, reading and writing single keys through a RecordFile. Each read checks the stored
 * text and gives nothing or the default when the text does not fit. The static helpers step the
 * percentage, turn it into pixels, and fit a window onto the screen.
 */
#include "store/folder/ViewSettings.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kMaximised = QStringLiteral(" max");

} // namespace

ViewSettings::ViewSettings(const QString& dataDir) : m_file(QDir(dataDir).filePath(kFileName)) {}

std::optional<ViewSettings::WindowSize> ViewSettings::windowSize(const QString& window) const
{
    // "900x600", or "900x600 max" for a window left maximised.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2,5})x(\\d{2,5})( max)?$"));
    // A size needs 2 to 5 digits on each side, so "9x600" reads as nothing. A key that is missing
    // reads as text that does not match.
    const QRegularExpressionMatch match = pattern.match(m_file.read(kWindowSection, window));
    if (!match.hasMatch())
        return std::nullopt;
    // Group 3 is captured only when the text ends in " max".
    return WindowSize{QSize(match.captured(1).toInt(), match.captured(2).toInt()), match.hasCaptured(3)};
}

void ViewSettings::setWindowSize(const QString& window, const WindowSize& size) const
{
    m_file.write(kWindowSection, window,
                 QStringLiteral("%1x%2").arg(size.size.width()).arg(size.size.height()) +
                     (size.maximised ? kMaximised : QString()));
}

int ViewSettings::textPercent() const
{
    bool isNumber = false;
    // Empty or non-numeric text fails toInt, so it falls back to the default.
    const int percent = m_file.read(kTextSection, kTextPercentKey).toInt(&isNumber);
    return isNumber && percent >= kMinTextPercent && percent <= kMaxTextPercent ? percent
                                                                                : kDefaultTextPercent;
}

void ViewSettings::setTextPercent(int percent) const
{
    // Clamping keeps every stored value inside the range that textPercent accepts back.
    m_file.write(kTextSection, kTextPercentKey,
                 QString::number(std::clamp(percent, kMinTextPercent, kMaxTextPercent)));
}

int ViewSettings::largerText(int percent)
{
    // For example, 195 goes to 200, not 205.
    return std::min(percent + kTextPercentStep, kMaxTextPercent);
}

int ViewSettings::smallerText(int percent)
{
    return std::max(percent - kTextPercentStep, kMinTextPercent);
}

int ViewSettings::textPixels(int designedPixels, int percent)
{
    // Adding 50 rounds to the nearest pixel: 13 pixels at 115% gives (1495+50)/100 = 15.
    return std::max(8, (designedPixels * percent + 50) / 100);
}

QRect ViewSettings::fittedPlace(QSize wanted, QPoint centre, QMargins frame, const QRect& available)
{
    const QRect inner = available.marginsRemoved(frame);
    // The size is cut down first, so the moves below only shift the window and never need to
    // shrink it.
    QRect place(QPoint(), wanted.boundedTo(inner.size()));
    place.moveCenter(centre);
    // Inside the available area, frame and all; the top left wins where both ends stick out.
    place.moveLeft(std::max(inner.left(), std::min(place.left(), inner.right() - place.width() + 1)));
    place.moveTop(std::max(inner.top(), std::min(place.top(), inner.bottom() - place.height() + 1)));
    return place;
}
