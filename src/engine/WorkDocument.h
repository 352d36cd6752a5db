#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// A homeroom teacher's work document drawn from a template: the teacher's and the class's
// particulars put in place of the template's placeholder letters A … H, laid out as the result page.
namespace WorkDocument {

inline constexpr int kFieldCount = 8;
// In placeholder order A … H: teacher's name, grade, class, boys, girls, students, school, subject.
using Fields = std::array<QString, kFieldCount>;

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
};

// Replaces every capital A, then every B, … H by its field. Each letter works on the text the one
// before produced, so a value inserted for B is still searched for C … H, never for B itself.
QString fillPlaceholders(QString body, const Fields& fields);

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

// The result page, one entry per line. Inserted texts go in as they stand: a teacher may put
// markup into a field or a template on purpose.
QStringList pageLines(const PageContent& content);
// The page as written: GB18030 like every file of Velmora, each line ended by CR LF.
QByteArray pageBytes(const PageContent& content);
// Replaces the file at `path` with the page; throws "Cannot create file ..." when it cannot.
void writePage(const QString& path, const PageContent& content);

} // namespace WorkDocument
