#pragma once

#include <QObject>

// How a second copy of Velmora reaches the running one: a local socket of a given name. A knock
// carries nothing; it only asks the running copy to come forward.
class ActivationChannel : public QObject
{
    Q_OBJECT
public:
    explicit ActivationChannel(QObject* parent = nullptr);
    ~ActivationChannel() override;

    // Listens under `name`. A socket of that name left by a crashed copy is replaced: the caller
    // holds the lock that says no other copy listens.
    void listen(const QString& name);
    // From a second copy: knocks on the channel of that name, if anyone listens there.
    static void knock(const QString& name);

signals:
    void knocked();

private:
    QString m_name;
    QObject* m_listener = nullptr; // the system's listening object, a child of this one
};
