#pragma once

#include <QByteArray>

// OpenDocument text as Qt writes it, made to look the same in Chinese: an office applies a span's
// fo:font-size, fo:font-weight, fo:font-style and fo:font-family to Latin letters only and sets
// Chinese in its own defaults, so a heading would come out in the body's size and weight.
namespace OpenDocumentText {

// The package with each text style's size, weight, slant and face also given for Asian script.
// Throws VelmoraError when the package cannot be read or rewritten.
QByteArray withAsianText(const QByteArray& package);

} // namespace OpenDocumentText
