#pragma once

// The hourglass for the life of the object, back to the previous cursor however the block
// is left. Does nothing in a program without a GUI application (the command-line tools and
// some tests) and off the application's thread (the poll's worker runs the same statements).

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

class TWaitCursor
{
public:
    TWaitCursor()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
                   && QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool m_active;
};
