#pragma once

#include "engine/WorkDocument.h"

#include <QList>
#include <QString>

// The work-document templates are kept in the repository as text, one UTF-8 file each, so that
// they are reviewed like code; the build turns them into the template database piyu.dat.
//
//   标题：<title>
//   类别：<kinds, separated by one blank>
//   学段：<小学低年级、小学中年级、小学高年级、初中、高中, one or more separated by "、", or 通用>
//   学期：<上学期, 下学期 or 通用>
//   <an empty line>
//   <the body, one paragraph per line, placeholders A … H>
namespace TemplateSource {

inline const QString kTitlePrefix = QStringLiteral("标题：");
inline const QString kKindsPrefix = QStringLiteral("类别：");
inline const QString kStagesPrefix = QStringLiteral("学段：");
inline const QString kTermPrefix = QStringLiteral("学期：");

// Throws VelmoraError naming what is wrong. Paragraphs are separated by CR LF in the result; a
// source may end its lines with LF or CR LF.
WorkDocument::Template parse(QByteArrayView utf8);
// Every *.txt of `dir` in file-name order; throws naming the first file that does not parse.
QList<WorkDocument::Template> readDirectory(const QString& dir);
// Creates an SQLite database with table `bzr` (timu, memo, readme, and shiyong for the stages and
// the term the template fits) holding `templates` in order.
// `path` must not exist yet.
void writeDatabase(const QString& path, const QList<WorkDocument::Template>& templates);

} // namespace TemplateSource
