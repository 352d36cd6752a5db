#pragma once

#include "engine/TemplateFit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QRandomGenerator;

// A homeroom teacher's work document drawn from a template: the teacher's and the class's
// particulars put in place of the template's placeholder letters A … H, laid out as the result page.
namespace WorkDocument {

inline constexpr int kFieldCount = 8;
// In placeholder order A … H: teacher's name, grade, class, boys, girls, students, school, subject.
using Fields = std::array<QString, kFieldCount>;
inline constexpr std::size_t kGradeField = 1; // B, which also decides the stage
// The fields' captions in the window, in the same order, without the closing colon.
inline const std::array<QString, kFieldCount> kFieldCaptions = {
    QStringLiteral("班主任名"), QStringLiteral("年级"),     QStringLiteral("班级"),
    QStringLiteral("班男生数"), QStringLiteral("班女生数"), QStringLiteral("班学生数"),
    QStringLiteral("校名"),     QStringLiteral("任教学科"),
};

// The kinds offered in the document kind box, in the order shown; any other text may be typed.
inline const std::array<QString, 6> kKinds = {
    QStringLiteral("班级工作计划"), QStringLiteral("班级工作总结"),     QStringLiteral("班级工作经验"),
    QStringLiteral("家长会发言稿"), QStringLiteral("学期教学工作总结"), QStringLiteral("主题班会教学设计"),
};

// One template of the template database.
struct Template
{
    QString title;  // `timu`
    QString body;   // `memo`: paragraphs separated by line breaks, placeholders A … H
    QString readme; // the kinds the template belongs to, as one text
    TemplateFit::Fit fit;

    bool operator==(const Template&) const = default;
};

// What the teacher asks for: the kind's templates are drawn from, the teacher's stage (none: any)
// and term, and the document shown now, which another draw avoids.
struct DrawRequest
{
    QString kind;
    std::optional<TemplateFit::Stage> stage;
    TemplateFit::Term term = TemplateFit::Term::Autumn;
    std::optional<Template> shown;
};

// Draws uniformly among the templates of `ofKind` that suit the stage and the term; when none
// does, among the kind's neutral templates; when the kind has none either, among all of them. The
// shown document is drawn again only when nothing else is left to draw from. Throws when `ofKind`
// is empty.
Template draw(const QList<Template>& ofKind, const DrawRequest& request, QRandomGenerator& generator);

// Puts each capital A … H of the template by its field in one pass: an inserted text is never
// searched again, so a class named "H班" stays "H班".
QString fillPlaceholders(QStringView body, const Fields& fields);
// The captions of the fields that are empty although `body` uses their placeholders, in field order.
QStringList emptyFieldsUsed(QStringView body, const Fields& fields);

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line.
QStringList splitLines(QStringView text);

struct PageContent
{
    Fields fields;
    QString kind;
    QString title; // shown as stored: its letters are not placeholders
    QString body;  // the template's body, placeholders not yet filled
    QString date;
};

// The result page, one entry per line. Every inserted text is escaped, so a "<" or "&" typed into a
// field shows as typed; a passage the teacher must fill or confirm (【…】) is highlighted.
QStringList pageLines(const PageContent& content);
// The document as plain text, its paragraphs ending in CR LF: the heading, the title, the body and
// the signature with the date, 【…】 kept as they are.
QString plainText(const PageContent& content);
// The page as written: GB18030 like every file of Velmora, each line ended by CR LF.
QByteArray pageBytes(const PageContent& content);
// Replaces the file at `path` with the page; throws AtomicFile's write error when it cannot.
void writePage(const QString& path, const PageContent& content);

} // namespace WorkDocument
