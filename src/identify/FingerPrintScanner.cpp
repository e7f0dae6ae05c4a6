/*
 * Maps the reader's status codes to display text, reports that this platform has no reader driver,
 * and implements the simulated reader. ClearBuffer resets the captured template and the cancel
 * flag. CaptureTemplate then waits, processing events, until a template has been injected or the
 * capture is cancelled. VerifyTemplates compares the captured template with the stored one.
 * OnStatus, when set, hears each step as a status code.
 */
#include "FingerPrintScanner.h"

#include <QCoreApplication>
#include <QThread>

QString StatusText(int status)
{
    switch (status) {
    case 1036:
        return QStringLiteral("Finger good");
    case 1037:
        return QStringLiteral("Finger bad");
    case 1038:
        return QStringLiteral("Image received");
    case 1039:
        return QStringLiteral("Ready to fill buffer");
    case 1040:
        return QStringLiteral("FT Image Info");
    case 1041:
        return QStringLiteral("FT Features Info");
    case 1042:
        return QStringLiteral("Waiting for image");
    case 1043:
        return QStringLiteral("FT Registering");
    case 1044:
        return QStringLiteral("FT Verifying");
    case 1045:
        return QStringLiteral("Feature good");
    case 1046:
        return QStringLiteral("Feature Bad");
    case 1047:
        return QStringLiteral("Image good");
    case 1048:
        return QStringLiteral("Image bad");
    case 1052:
        return QStringLiteral("User verified");
    case 1053:
        return QStringLiteral("User Registered");
    case 1055:
        return QStringLiteral("User Declined");
    case 1056:
        return QStringLiteral("Kill thread");
    case 1057:
        return QStringLiteral("Register thread finished");
    case 1058:
        return QStringLiteral("Verify thread finished");
    default:
        return QStringLiteral("Unknown");
    }
}

std::unique_ptr<TFingerPrintScanner> CreateFingerPrintScanner()
{
    // Callers must treat a null result as "no reader installed".
    return nullptr; // no reader driver exists for this platform
}

bool TSimulatedScanner::Initialise()
{
    return Connected;
}

void TSimulatedScanner::ClearBuffer()
{
    m_captured.clear();
    // Resetting the flag here means a cancel from an earlier capture does not abandon the next
    // one.
    m_cancelled = false;
    if (OnStatus)
        OnStatus(1039);
}

QString TSimulatedScanner::CaptureTemplate()
{
    if (OnStatus)
        OnStatus(1042);
    // processEvents lets a button that calls CancelCapture or InjectTemplate run during the wait;
    // the 10 ms sleep keeps the loop from spinning.
    while (m_fingers.empty() && !m_cancelled) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // A queued finger stays queued. m_cancelled stays set until ClearBuffer, so every later
    // capture also returns empty at once.
    if (m_cancelled)
        return {};
    QString finger = m_fingers.front();
    m_fingers.pop_front();
    if (OnStatus)
        OnStatus(1038);
    return finger;
}

bool TSimulatedScanner::VerifyTemplates()
{
    // Counted before the comparison, whatever its result.
    ++Verifications;
    // An empty captured template never verifies, not even against an empty stored one.
    return !m_captured.isEmpty() && m_captured == m_stored;
}
