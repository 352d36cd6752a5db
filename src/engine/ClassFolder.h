#pragma once

#include "engine/Composer.h"
#include "store/folder/PendingWrites.h"
#include "store/library/CommentLibraries.h"
#include "store/record/ExamScores.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"
#include "store/record/SchoolStage.h"
#include "store/record/Student.h"
#include "store/record/StudentNotes.h"

#include <QDateTime>
#include <QObject>

#include <functional>

// The class as its folder holds it: roster with each student's 学号 and 性别, comments, groups and
// settings (the record file), notes, the libraries of the chosen stage, the term archive and the
// backups. Every change a teacher makes that touches more than one value is one operation here; one
// that rewrites several files goes through PendingWrites, so a kill at any moment leaves the whole
// class before or after it. Windows observe the signals and do not tell one another.
class ClassFolder : public QObject
{
    Q_OBJECT
public:
    explicit ClassFolder(QString dataDir, QObject* parent = nullptr);

    // Start-up, before anything is read: adopts the shipped record file on a first start, finishes a
    // change a kill interrupted and removes the temporary copies killed writes left. Call while this
    // process holds the class's lock.
    void open();
    // Why the class cannot be written this session (empty when it can): the record file cannot be used
    // (it refuses its own writes), or a change a kill interrupted cannot be finished (every operation
    // here refuses then).
    const QString& problemAtStart() const { return m_problemAtStart; }

    const QString& dataDir() const { return m_dataDir; }
    const RecordFile& record() const { return m_record; }
    const StudentNotes& notes() const { return m_notes; }
    const CompositionSettings& settings() const { return m_settings; }
    CommentLibraries& libraries() { return m_libraries; }
    const CommentLibraries& libraries() const { return m_libraries; }

    // The stored roster with 学号 and 性别.
    Students students() const;
    // Whether the class is still the sample Velmora ships, with nothing written for it.
    bool holdsUntouchedSample() const;

    // Stores a confirmed roster; a renamed student's comment, 学号, 性别 and notes move to the new name
    // together. Refused (a VelmoraError, nothing written) when the roster cannot be stored or the
    // notes cannot be rewritten.
    void storeRoster(const Students& students, const QList<Roster::Rename>& renames = {});
    // The comment as the editor holds it, name prefix included.
    void writeComment(const QString& name, const QString& text);

    // The notes of the term, each change one write of the notes file (see StudentNotes for the rules).
    void addNote(const QString& name, const Note& note);
    void editNote(const QString& name, int index, const Note& note);
    void setNoteHighlight(const QString& name, int index, bool highlight);
    void setNoteConcern(const QString& name, int index, bool concern);
    void removeNote(const QString& name, int index);
    void restoreNote(const QString& name, int index, const Note& note);
    void moveNote(const QString& from, int index, const QString& to);

    // Stores the stage and makes its libraries the class's.
    void changeStage(SchoolStage stage);

    // The term's exams in the order they came in.
    QList<Exam> exams() const { return m_scores.read(); }
    // Keeps an exam's scores with the term, in place of an exam of the same name.
    void storeExam(const Exam& exam);
    // The members the term's exams suggest for 成绩优秀, 成绩暂时落后 or 进步明显, in roster order, by the
    // teacher's shares; nothing for the other sets or without scores.
    QStringList suggestedMembers(int set) const;

    // A composer of the stage's libraries and their alternates, seeded from the clock.
    Composer composer() const;
    // Composes a comment for each of `students` and stores them, after a backup of the record file.
    // Until the next new term the generation can be undone.
    void generate(const QStringList& students, const std::function<void(int percent)>& progress = {});
    // What composing `students` takes besides the libraries and the sets: the length target, the
    // 亮点 and 待改进 notes, the stage and the sentences the term's exams give.
    CompositionRules compositionRules(const QStringList& students) const;
    bool canUndoGeneration() const { return !m_generationBackup.isEmpty(); }
    // Puts the record file back as it was before the last generation. The record file as it is now is
    // first kept in backup/; returns that copy's path.
    QString undoGeneration(const QDateTime& now = QDateTime::currentDateTime());

    // "新学期": the term's record file, notes and exam scores go into archive/ under one stamp; the class
    // keeps its roster, groups and settings and starts the new term with no comments, notes or scores.
    // Returns the archived record file's path.
    QString startNewTerm(const QDateTime& now = QDateTime::currentDateTime());

    static QString backupDirectory(const QString& dataDir);

signals:
    // The roster was replaced (a confirmed roster, an undone generation).
    void rosterChanged();
    // Comments changed beyond one keystroke: a generation, its undo, a new term.
    void commentsReplaced();
    void notesChanged();
    void examsChanged();
    void stageChanged();
    void undoAvailabilityChanged(bool available);

private:
    void ensureWritable() const;
    // One change of the notes file, told to the windows.
    void changeNotes(const std::function<void(const StudentNotes&)>& change);
    void useLibrariesOf(SchoolStage stage);
    void runWrites(const QList<PendingWrites::FileWrite>& writes);
    void setGenerationBackup(const QString& path);
    // The sentence each student's exams (or membership of 进步明显) give a comment, keyed as notes are.
    QHash<QString, QString> dataSentences(const QStringList& students) const;

    QString m_dataDir;
    RecordFile m_record;
    CompositionSettings m_settings;
    StudentNotes m_notes;
    ExamScores m_scores;
    BandAlternates m_alternates;
    CommentLibraries m_libraries;
    QString m_problemAtStart;
    QString m_unfinishedChange; // a change whose journal is in place but whose files could not all be written
    QString m_generationBackup; // the backup of this session's last generation, while it may be undone
};
