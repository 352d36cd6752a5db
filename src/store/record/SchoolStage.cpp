/*
 * Maps each school stage to its caption, stored key, library folder and default length. It also
 * reads and writes the composition settings in their own section of the record file through the
 * shared RecordFile. The stage, the length targets and the group shares each fall back to a
 * default when the stored value is missing or out of range, so reading never throws. The setters
 * validate first and throw VelmoraError with a message for the teacher. Length targets are stored
 * per stage, under a key built from that stage's record key.
 */
#include "store/record/SchoolStage.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString lengthKey(SchoolStage stage)
{
    // The key is built from the stage's record key, so each of the four stages keeps its own
    // length target in the section.
    return QStringLiteral("zishu.") + schoolStageInfo(stage).key;
}

// The group shares' keys, in the order of GroupShares.
const std::array<QString, 3> kShareKeys = {QStringLiteral("fenzu.youxiu"), QStringLiteral("fenzu.luohou"),
                                           QStringLiteral("fenzu.jinbu")};

// Returns pointers into `shares` in the order of kShareKeys, so that one loop can read, check or
// compare all three. They are valid only while `shares` lives.
std::array<int*, 3> shareFields(GroupShares& shares)
{
    return {&shares.topPercent, &shares.bottomPercent, &shares.progressPercent};
}

} // namespace

const SchoolStageInfo& schoolStageInfo(SchoolStage stage)
{
    static const std::array<SchoolStageInfo, kAllSchoolStages.size()> infos = {{
        {QStringLiteral("小学低年级"), QStringLiteral("xiaoxuedi"), QStringLiteral("xiaoxuedi"), {80, 130}},
        {QStringLiteral("小学中高年级"), QStringLiteral("xiaoxuegao"), QStringLiteral("xiaoxue"), {120, 180}},
        {QStringLiteral("初中"), QStringLiteral("chuzhong"), QString(), {150, 220}},
        {QStringLiteral("高中"), QStringLiteral("gaozhong"), QStringLiteral("gaozhong"), {170, 250}},
    }};
    // The table is indexed by the enum value, so its rows must stay in the order of SchoolStage.
    return infos[static_cast<std::size_t>(stage)];
}

SchoolStage CompositionSettings::stage() const
{
    const QString stored = m_recordFile.read(kSection, kStageKey);
    for (const SchoolStage stage : kAllSchoolStages) {
        if (schoolStageInfo(stage).key == stored)
            return stage;
    }
    // A missing or unknown key reads as Junior (初中).
    return SchoolStage::Junior;
}

void CompositionSettings::setStage(SchoolStage stage) const
{
    m_recordFile.write(kSection, kStageKey, schoolStageInfo(stage).key);
}

LengthRange CompositionSettings::lengthTarget(SchoolStage stage) const
{
    // Matches values such as "120-180", with one to four digits on each side. A match like "0-50"
    // or "200-100" then fails isValid and falls back to the stage's default.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})-(\\d{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(m_recordFile.read(kSection, lengthKey(stage)));
    if (match.hasMatch()) {
        const LengthRange range{match.captured(1).toInt(), match.captured(2).toInt()};
        if (range.isValid())
            return range;
    }
    return schoolStageInfo(stage).defaultLength;
}

void CompositionSettings::setLengthTarget(SchoolStage stage, LengthRange range) const
{
    if (!range.isValid())
        throw VelmoraError(QStringLiteral("字数范围须是两个正整数，前一个不大于后一个"));
    m_recordFile.write(kSection, lengthKey(stage), QStringLiteral("%1-%2").arg(range.min).arg(range.max));
}

GroupShares CompositionSettings::groupShares() const
{
    GroupShares shares;
    const std::array<int*, 3> fields = shareFields(shares);
    for (std::size_t i = 0; i < kShareKeys.size(); ++i) {
        bool ok = false;
        // Each share is read on its own. A value that is not a number, or lies outside 0 to 100,
        // keeps that field's default while the other shares still apply.
        const int stored = m_recordFile.read(kSection, kShareKeys[i]).toInt(&ok);
        if (ok && stored >= 0 && stored <= 100)
            *fields[i] = stored;
    }
    return shares;
}

void CompositionSettings::setGroupShares(const GroupShares& shares) const
{
    GroupShares wanted = shares;
    const std::array<int*, 3> fields = shareFields(wanted);
    if (std::any_of(fields.cbegin(), fields.cend(),
                    [](const int* share) { return *share < 0 || *share > 100; }) ||
        wanted.topPercent + wanted.bottomPercent > 100) {
        throw VelmoraError(
            QStringLiteral("建议分组的比例须在 0 到 100 之间，成绩优秀和暂时落后合起来不超过 100"));
    }
    // Compares against what groupShares reads, whether stored values or defaults, and writes only
    // the shares that differ, all in one call. A share left at its default is therefore never
    // stored.
    GroupShares stored = groupShares();
    const std::array<int*, 3> current = shareFields(stored);
    QList<IniDocument::Entry> changed;
    for (std::size_t i = 0; i < kShareKeys.size(); ++i) {
        if (*fields[i] != *current[i])
            changed.append({kShareKeys[i], QString::number(*fields[i])});
    }
    if (!changed.isEmpty())
        m_recordFile.write(kSection, changed);
}

QString CompositionSettings::libraryDirectory(const QString& dataDir, SchoolStage stage)
{
    const QString& subdir = schoolStageInfo(stage).librarySubdir;
    // Junior has an empty subdirectory, so its libraries sit directly in dataDir.
    return subdir.isEmpty() ? dataDir : QDir(dataDir).filePath(subdir);
}
