#pragma once

#include "store/record/RecordFile.h"

#include <QString>

#include <array>

// The school stage the class is in. It chooses the set of libraries composition draws from and
// the length a composed comment aims at; a record file without the setting is 初中, the stage the
// libraries beside the record file have always been written for.
enum class SchoolStage : int
{
    LowerPrimary,
    UpperPrimary,
    Junior,
    Senior,
};

inline constexpr std::array<SchoolStage, 4> kAllSchoolStages = {
    SchoolStage::LowerPrimary, SchoolStage::UpperPrimary, SchoolStage::Junior, SchoolStage::Senior};

// Characters after the name prefix, both ends included.
struct LengthRange
{
    int min = 0;
    int max = 0;

    bool contains(int length) const { return length >= min && length <= max; }
    // Two positive counts, the first not above the second.
    bool isValid() const { return min > 0 && min <= max && max <= 9999; }
    bool operator==(const LengthRange&) const = default;
};

// The shares of the class, in percent, that the wizard suggests from the term's exams for 成绩优秀,
// 成绩暂时落后 and 进步明显.
struct GroupShares
{
    int topPercent = 20;
    int bottomPercent = 15;
    int progressPercent = 15;

    bool operator==(const GroupShares&) const = default;
};

struct SchoolStageInfo
{
    QString caption;       // as the teacher sees it
    QString key;           // as the record file stores it
    QString librarySubdir; // the folder of the stage's libraries beside the record file; empty: that folder
    LengthRange defaultLength;
};

const SchoolStageInfo& schoolStageInfo(SchoolStage stage);

// The stage and the length targets, kept in their own section of the record file so that files
// of earlier versions read as before. A length target is stored only when the teacher changed it.
class CompositionSettings
{
public:
    static inline const QString kSection = QStringLiteral("pysz");
    static inline const QString kStageKey = QStringLiteral("xueduan");

    explicit CompositionSettings(const RecordFile& recordFile) : m_recordFile(recordFile) {}

    SchoolStage stage() const;
    void setStage(SchoolStage stage) const;

    // The teacher's range for the stage, or its default; a stored value that is no range reads as the
    // default.
    LengthRange lengthTarget(SchoolStage stage) const;
    // Refuses a range that is empty or negative with a message for the teacher.
    void setLengthTarget(SchoolStage stage, LengthRange range) const;

    // The teacher's shares, or the defaults; each stored only once changed.
    GroupShares groupShares() const;
    // Refuses a share outside 0 to 100, or top and bottom that overlap, with a message for the teacher.
    void setGroupShares(const GroupShares& shares) const;

    // The folder of the stage's libraries in the data folder `dataDir`.
    static QString libraryDirectory(const QString& dataDir, SchoolStage stage);

private:
    const RecordFile& m_recordFile;
};
