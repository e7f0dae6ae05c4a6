#pragma once

// The hourglass for the life of the object, back to the previous cursor however the block
// is left. Does nothing in a program without a GUI application (the command-line tools and
// some tests). Main thread only.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class TWaitCursor
{
public:
    TWaitCursor()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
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
