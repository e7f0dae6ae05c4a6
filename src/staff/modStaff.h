#pragma once

// The staff subsystem's plain helpers: the business day and the text form in which
// fingerprint templates are kept in Employee.FingerPrint.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

// A business day runs from dayStart (a time of day, normally the setting "DAY START") on one
// calendar day to the same time on the next. A moment exactly at the day start belongs to
// the day that starts then. Both are local times.
QDateTime BusinessDayStart(QTime dayStart, const QDateTime &moment);
QDateTime BusinessDayEnd(QTime dayStart, const QDateTime &moment); // start + 1 day

// Templates as text: Base64's bit grouping over the alphabet
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/", without padding
// (n bytes give ceil(8n / 6) characters). Decoding stops at the first character outside
// the alphabet and drops leftover bits.
QString EncodeFingerPrint(const QByteArray &bytes);
QByteArray DecodeFingerPrint(const QString &text);

// The scanner's wide template text and its single-byte form are converted as Latin-1,
// which maps every byte to one character and back; a template is never taken through
// UTF-8, which would change any byte above 127.
QByteArray FingerPrintBytes(const QString &wide);
QString FingerPrintWide(const QByteArray &bytes);
