/*
 * Carries out the teacher's changes to one class folder and announces each one through a signal
 * after it is written. open must run first, finishing an interrupted change before the record,
 * notes, scores and libraries are read. Every write calls ensureWritable, which refuses once
 * m_unfinishedChange is set. Changes that touch several files go through runWrites and the
 * PendingWrites journal, while single-file changes write directly. m_generationBackup decides
 * whether undoGeneration may run.
 */
#include "engine/ClassFolder.h"

#include "engine/Composer.h"
#include "engine/LibraryCheck.h"
#include "engine/ScoreFacts.h"
#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/folder/PendingWrites.h"
#include "store/folder/RecordBackup.h"
#include "store/folder/TermArchive.h"
#include "store/folder/ViewSettings.h"
#include "store/format/WholeFile.h"
#include "store/record/NameList.h"
#include "store/record/RosterDraft.h"

#include <QDir>
#include <QFileInfo>

// The initializers depend on declaration order. m_dataDir is set first from the moved parameter,
// and m_settings is built from m_record, which is declared before it.
ClassFolder::ClassFolder(QString dataDir, QObject* parent)
    : QObject(parent), m_dataDir(std::move(dataDir)), m_record(RecordFile::inDirectory(m_dataDir)),
      m_settings(m_record), m_notes(StudentNotes::inDirectory(m_dataDir)),
      m_scores(ExamScores::inDirectory(m_dataDir)),
      m_libraries(m_dataDir) // the stored stage's, once open() has finished what a kill left
{
}

QString ClassFolder::backupDirectory(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("backup"));
}

void ClassFolder::open()
{
    // The shipped copy is adopted before the journal is finished, and the stage is read only
    // afterwards. This way the libraries follow the stage that the finished change left.
    RecordFile::adoptShippedCopy(m_dataDir);
    // A change a kill interrupted is finished before anything reads the files it rewrites.
    try {
        PendingWrites::finish(m_dataDir);
    } catch (const VelmoraError& error) {
        // The same message explains the start and, through m_unfinishedChange, blocks every later
        // write.
        m_problemAtStart = error.message();
        m_unfinishedChange = error.message();
    }
    useLibrariesOf(m_settings.stage());
    const QDir folder(m_dataDir);
    QStringList files{m_record.path(),
                      m_notes.path(),
                      m_scores.path(),
                      folder.filePath(ViewSettings::kFileName),
                      folder.filePath(LibraryCheck::kNoteFileName),
                      folder.filePath(PendingWrites::kFileName),
                      RosterDraft::inDirectory(m_dataDir).path()};
    // Leftovers are removed for every stage's library files, not only the current stage's.
    for (const SchoolStage stage : kAllSchoolStages) {
        const CommentLibraries stageLibraries(CompositionSettings::libraryDirectory(m_dataDir, stage));
        for (const Category category : kAllCategories)
            files.append(stageLibraries.filePath(category));
    }
    // This copy holds the class's lock: no other writer can own these temporary copies.
    AtomicFile::removeLeftovers(files);
    // An unfinished change outranks a record-file problem as the reason shown.
    if (m_problemAtStart.isEmpty())
        m_problemAtStart = m_record.problem();
}

Students ClassFolder::students() const
{
    const IniDocument record = m_record.load();
    return Roster::details(record,
                           NameList::split(record.value(RecordFile::kRosterSection, RecordFile::kRosterKey)));
}

bool ClassFolder::holdsUntouchedSample() const
{
    return Roster::isUntouchedSample(m_record.load());
}

void ClassFolder::storeRoster(const Students& students, const QList<Roster::Rename>& renames)
{
    ensureWritable();
    const IniDocument stored = Roster::applied(m_record.loadForUpdate(), students, renames);
    QList<StudentNotes::Renaming> noteRenames;
    for (const Roster::Rename& rename : renames)
        noteRenames.append({rename.from, rename.to});
    // Read (and refused when it cannot be rewritten) before anything is written.
    const std::optional<QByteArray> notes = m_notes.renamedBytes(noteRenames);
    const std::optional<QByteArray> scores = m_scores.renamedBytes(renames);
    // The record write carries a callback that stores through m_record. It captures stored by
    // reference, which holds because runWrites finishes before this function returns.
    QList<PendingWrites::FileWrite> writes{
        {m_record.path(), stored.bytes(), [&] { m_record.store(stored); }}};
    // Only files for which renamedBytes gave bytes join the journal, and only their signals are
    // emitted below.
    if (notes)
        writes.append({m_notes.path(), *notes});
    if (scores)
        writes.append({m_scores.path(), *scores});
    runWrites(writes);
    emit rosterChanged();
    if (notes)
        emit notesChanged();
    if (scores)
        emit examsChanged();
}

void ClassFolder::writeComment(const QString& name, const QString& text)
{
    ensureWritable();
    // A single key is written straight to the record file, outside the journal.
    m_record.write(RecordFile::kCommentSection, name, text);
}

void ClassFolder::changeNotes(const std::function<void(const StudentNotes&)>& change)
{
    ensureWritable();
    // If change throws, notesChanged is not emitted.
    change(m_notes);
    emit notesChanged();
}

void ClassFolder::addNote(const QString& name, const Note& note)
{
    changeNotes([&](const StudentNotes& notes) { notes.add(name, note); });
}

void ClassFolder::editNote(const QString& name, int index, const Note& note)
{
    changeNotes([&](const StudentNotes& notes) { notes.edit(name, index, note); });
}

void ClassFolder::setNoteHighlight(const QString& name, int index, bool highlight)
{
    changeNotes([&](const StudentNotes& notes) { notes.setHighlight(name, index, highlight); });
}

void ClassFolder::setNoteConcern(const QString& name, int index, bool concern)
{
    changeNotes([&](const StudentNotes& notes) { notes.setConcern(name, index, concern); });
}

void ClassFolder::removeNote(const QString& name, int index)
{
    changeNotes([&](const StudentNotes& notes) { notes.remove(name, index); });
}

void ClassFolder::restoreNote(const QString& name, int index, const Note& note)
{
    changeNotes([&](const StudentNotes& notes) { notes.restore(name, index, note); });
}

void ClassFolder::moveNote(const QString& from, int index, const QString& to)
{
    changeNotes([&](const StudentNotes& notes) { notes.move(from, index, to); });
}

void ClassFolder::changeStage(SchoolStage stage)
{
    // Choosing the current stage again stores nothing and emits no signal.
    if (stage == m_settings.stage())
        return;
    m_settings.setStage(stage);
    useLibrariesOf(stage);
    emit stageChanged();
}

void ClassFolder::storeExam(const Exam& exam)
{
    ensureWritable();
    // This is one file, so it is saved atomically without the journal. withExam replaces an exam
    // of the same name.
    AtomicFile::save(m_scores.path(), ExamScoresFormat::serialize(m_scores.withExam(exam)));
    emit examsChanged();
}

QStringList ClassFolder::suggestedMembers(int set) const
{
    // Other sets return empty before any scores are read.
    if (set != StudentSets::TopGrades && set != StudentSets::PoorGrades && set != StudentSets::ClearProgress)
        return {};
    const ScoreFacts::SuggestedGroups groups =
        ScoreFacts::suggestedGroups(m_scores.read(), Roster::entries(students()), m_settings.groupShares());
    return set == StudentSets::TopGrades    ? groups.top
           : set == StudentSets::PoorGrades ? groups.bottom
                                            : groups.progress;
}

void ClassFolder::useLibrariesOf(SchoolStage stage)
{
    const QString directory = CompositionSettings::libraryDirectory(m_dataDir, stage);
    m_libraries = CommentLibraries(directory);
    m_alternates = BandAlternates::inDirectory(directory);
}

Composer ClassFolder::composer() const
{
    // Each call seeds a new composer from the clock and deals the alternates into it before
    // returning it.
    Composer composer(m_libraries, Composer::clockSeed());
    composer.dealAlternates(m_alternates);
    return composer;
}

CompositionRules ClassFolder::compositionRules(const QStringList& students) const
{
    const SchoolStage stage = m_settings.stage();
    return {m_settings.lengthTarget(stage), m_notes.highlightsByName(), m_notes.concernsByName(), stage,
            dataSentences(students)};
}

void ClassFolder::generate(const QStringList& students, const std::function<void(int)>& progress)
{
    ensureWritable();
    Composer composer = this->composer();
    // run returns the path of the backup it made, and that backup becomes undoGeneration's target.
    const QString backup =
        composer.run(students, m_record, backupDirectory(m_dataDir), compositionRules(students), progress);
    setGenerationBackup(backup);
    emit commentsReplaced();
}

QHash<QString, QString> ClassFolder::dataSentences(const QStringList& students) const
{
    const QList<Exam> exams = m_scores.read();
    const StudentSets sets = StudentSets::read(m_record.load());
    const SchoolStage stage = m_settings.stage();
    QHash<QString, QString> sentences;
    // Frames are taken in turn per kind, so classmates rarely read the same one.
    QHash<int, int> turns;
    for (const QString& student : students) {
        std::optional<ScoreFacts::Fact> fact = ScoreFacts::notableFact(exams, student);
        // A student the teacher counts as 进步明显 without scores to show it gets the sentence all the same.
        if (!fact && sets.contains(StudentSets::ClearProgress, student))
            fact = ScoreFacts::Fact{ScoreFacts::Fact::Kind::SteadyProgress, {}};
        if (fact && !student.isEmpty())
            sentences.insert(NameList::foldName(student),
                             ScoreFacts::sentence(*fact, stage, turns[static_cast<int>(fact->kind)]++));
    }
    return sentences;
}

QString ClassFolder::undoGeneration(const QDateTime& now)
{
    ensureWritable();
    if (m_generationBackup.isEmpty())
        throw VelmoraError(QStringLiteral("没有可以撤销的生成"));
    QString reason;
    // The backup is read before anything is touched, so an unreadable backup leaves the record
    // file unchanged.
    const std::optional<QByteArray> before = WholeFile::tryRead(m_generationBackup, &reason);
    if (!before)
        throw VelmoraError(QStringLiteral("无法读取备份文件“%1”（%2），评语没有恢复")
                               .arg(QDir::toNativeSeparators(m_generationBackup), reason));
    // The comments revised since the generation are kept first: undoing must not be the end of them.
    const QByteArray current = WholeFile::read(m_record.path());
    const QString directory = backupDirectory(m_dataDir);
    if (!QDir(directory).mkpath(QStringLiteral(".")))
        throw VelmoraError(
            QStringLiteral("无法建立备份文件夹“%1”，评语没有恢复").arg(QDir::toNativeSeparators(directory)));
    const QString copy = RecordBackup::nextPath(directory, now);
    // Both writes go through the journal. The copy of the current comments comes first, then the
    // record file is replaced with the backup's bytes.
    runWrites({{copy, current}, {m_record.path(), *before}});
    // A generation can be undone only once.
    setGenerationBackup({});
    emit rosterChanged();
    emit commentsReplaced();
    return copy;
}

QString ClassFolder::startNewTerm(const QDateTime& now)
{
    ensureWritable();
    IniDocument record = m_record.loadForUpdate();
    const TermArchive::TermCopies copies = TermArchive::copiesFor(m_record.path(), now);
    QList<IniDocument::Entry> emptied;
    for (const QString& name :
         NameList::split(record.value(RecordFile::kRosterSection, RecordFile::kRosterKey))) {
        // Every non-empty roster name gets an empty comment, so the roster survives while its
        // comments are cleared.
        if (!name.isEmpty())
            emptied.append({name, QString()});
    }
    // The archived record is the file's bytes as stored, read before the comments are emptied in
    // memory.
    const QByteArray termRecord = WholeFile::read(m_record.path());
    record.setValues(RecordFile::kCommentSection, emptied);
    // The archive copies come first in the journal, then the record with emptied comments, then
    // the emptied notes and scores. A file that does not exist is neither archived nor emptied,
    // and its signal is not emitted.
    QList<PendingWrites::FileWrite> writes{{copies.record, termRecord}};
    // The notes go whole, as the file holds them: a file Velmora cannot read is kept all the same.
    const bool hasNotes = QFileInfo::exists(m_notes.path());
    if (hasNotes)
        writes.append({copies.notes, WholeFile::read(m_notes.path())});
    const bool hasScores = QFileInfo::exists(m_scores.path());
    if (hasScores)
        writes.append({copies.scores, WholeFile::read(m_scores.path())});
    writes.append({m_record.path(), record.bytes(), [&] { m_record.store(record); }});
    if (hasNotes)
        writes.append({m_notes.path(), QByteArray()});
    if (hasScores)
        writes.append({m_scores.path(), QByteArray()});
    runWrites(writes);
    // The generation being undone belonged to the term that ended.
    setGenerationBackup({});
    emit commentsReplaced();
    if (hasNotes)
        emit notesChanged();
    if (hasScores)
        emit examsChanged();
    return copies.record;
}

void ClassFolder::ensureWritable() const
{
    // An unusable record file refuses its own writes, naming itself; an unfinished change is the
    // class's to refuse.
    if (!m_unfinishedChange.isEmpty())
        throw VelmoraError(m_unfinishedChange);
}

void ClassFolder::runWrites(const QList<PendingWrites::FileWrite>& writes)
{
    try {
        PendingWrites::run(m_dataDir, writes);
    } catch (const VelmoraError& error) {
        // Once its journal is in place the change is made: the next start writes the rest, and until
        // then nothing may be written that the journal would put back.
        if (!QFileInfo::exists(QDir(m_dataDir).filePath(PendingWrites::kFileName)))
            throw;
        m_unfinishedChange =
            QStringLiteral("这次修改已经记下，但没能全部写入文件（%1）。请关闭 Velmora，排除问题"
                           "（例如腾出磁盘空间）后再启动，Velmora 会在启动时把它写完；"
                           "在此之前不再写入这个班级的文件")
                .arg(error.message());
        throw VelmoraError(m_unfinishedChange);
    }
}

void ClassFolder::setGenerationBackup(const QString& path)
{
    const bool was = canUndoGeneration();
    m_generationBackup = path;
    // The signal fires only when availability flips. Replacing one backup with another emits
    // nothing, and clearing it after an undo emits false.
    if (was != canUndoGeneration())
        emit undoAvailabilityChanged(canUndoGeneration());
}
