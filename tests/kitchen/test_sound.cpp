// The new-order sound: loading the file, decoding the image from memory, and playing on a
// machine without a sound device (every test machine: tests never need sound hardware).

#include "TestDatabase.h"

#include "kitchen/clsSound.h"

#include "framework/clsEZXException.h"
#include "platform/Sound.h"
#include "platform/sounds/Chime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Passed as the PCM name wherever a test needs opening the device to fail, so Play reports
// NoDevice on any machine, with or without sound hardware.
const char kNoDevice[] = "vela_test_no_such_device";

// A failed open is recorded as a test failure but the path is still returned, so the caller's load
// fails rather than the test stopping here. The QFile closes at return, so the bytes are on disk
// before the path is used.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A 16-bit PCM wave image with the given channels and interleaved samples.
QByteArray Wave16(int channels, int rate, const std::vector<std::int16_t> &samples)
{
    QByteArray out;
    // Writes v least significant byte first, as RIFF stores its numbers.
    auto put32 = [&out](quint32 v) {
        for (int b = 0; b < 4; ++b)
            out.append(char((v >> (8 * b)) & 0xFF));
    };
    auto put16 = [&out](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    // Data size in bytes at two per sample; the stereo test's six samples give 12.
    const quint32 bytes = quint32(samples.size() * 2);
    out.append("RIFF");
    // The RIFF size counts everything after its own eight bytes: the 36 remaining header bytes
    // plus the data, so 48 for the stereo test.
    put32(36 + bytes);
    out.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(quint16(channels));
    put32(quint32(rate));
    // Bytes per second are rate × channels × 2, for example 8000 × 2 × 2 = 32000.
    put32(quint32(rate * channels * 2));
    // Block align is the bytes of one frame: 4 for stereo, 2 for mono.
    put16(quint16(channels * 2));
    put16(16);
    out.append("data");
    put32(bytes);
    // The cast keeps the two's-complement bits, so -100 is written as 0x9C then 0xFF.
    for (std::int16_t s : samples)
        put16(quint16(s));
    return out;
}

// Sets an environment variable for one test.
class ScopedEnv
{
public:
    // Whether the variable was set, and its old value, are read before qputenv overwrites them.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // A variable that was unset is removed again rather than left set to an empty value.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Counts the warnings logged while it lives.
class WarningCounter
{
public:
    // The comma operator resets the shared count and installs the handler. The handler must be a
    // plain function, so the count is static and only one counter at a time gives a meaningful
    // count.
    WarningCounter() { s_count = 0, m_previous = qInstallMessageHandler(&Handler); }
    // Restores whichever handler was installed before, so later messages reach it again.
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int Count() const { return s_count; }

private:
    // Warnings are only counted; no message of any type is passed on to the previous handler while
    // the counter lives.
    static void Handler(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg)
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous;
};

TEST(SoundDecoding, ChimeDecodesFromMemoryToExactlyItsSamples)
{
    const QByteArray image = platform::NewInvoiceChime();
    QString error;
    const std::optional<platform::DecodedSound> sound = platform::DecodeSound(image, &error);
    ASSERT_TRUE(sound) << error.toStdString();
    EXPECT_EQ(sound->Channels, 1);
    EXPECT_EQ(sound->SampleRate, chime::kSampleRate);
    EXPECT_EQ(sound->Frames(), chime::kFrames);
    EXPECT_DOUBLE_EQ(sound->Seconds(), 0.6); // short: playing blocks the poll
    EXPECT_EQ(sound->Samples, chime::Samples());

    // Audible, never clipped, and silent at both ends (no click when it starts or stops).
    const auto [low, high] = std::minmax_element(sound->Samples.begin(), sound->Samples.end());
    // Peaks beyond ±8000 keep the chime audible, and a peak below 32767 shows it was not clipped
    // at the 16-bit limit.
    EXPECT_GT(*high, 8000);
    EXPECT_LT(*low, -8000);
    EXPECT_LT(*high, 32767);
    EXPECT_EQ(sound->Samples.front(), 0);
    EXPECT_EQ(sound->Samples.back(), 0);
}

TEST(SoundDecoding, OtherLayoutsAndDamagedImages)
{
    // Stereo: frames stay interleaved left, right.
    const std::vector<std::int16_t> stereo = {100, -100, 200, -200, 32767, -32768};
    // Six interleaved samples over two channels make three frames, and the samples come back in
    // the same left, right order.
    const auto two = platform::DecodeSound(Wave16(2, 8000, stereo));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Channels, 2);
    EXPECT_EQ(two->SampleRate, 8000);
    EXPECT_EQ(two->Frames(), 3);
    EXPECT_EQ(two->Samples, stereo);

    // A file cut short plays what it holds.
    const QByteArray cut = platform::NewInvoiceChime().left(44 + 2000);
    const auto part = platform::DecodeSound(cut);
    ASSERT_TRUE(part);
    // The chime is cut after 44 header bytes and 2000 data bytes; at two bytes per mono sample
    // that leaves 1000 frames.
    EXPECT_EQ(part->Frames(), 1000);

    struct Case
    {
        const char *name;
        QByteArray image;
    };
    // Each of these must fail and also fill the error text; the twelve-byte image stops before any
    // format chunk.
    const Case bad[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("This is not a sound at all, just some words.\n")},
        {"header only", platform::NewInvoiceChime().left(12)},
    };
    for (const Case &c : bad) {
        QString error;
        EXPECT_FALSE(platform::DecodeSound(c.image, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(SoundDevice, WithoutADeviceNothingPlaysAndItIsLoggedOnce)
{
    platform::SoundDevice device(QString::fromLatin1(kNoDevice));
    WarningCounter warnings;
    QElapsedTimer clock;
    clock.start();
    // Three plays stand for three polls: each must return NoDevice, quickly, with a single warning
    // logged across all of them.
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(device.Play(platform::NewInvoiceChime()),
                  platform::SoundDevice::Outcome::NoDevice);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(warnings.Count(), 1);
    EXPECT_TRUE(device.HasWarned());

    // Empty and undecodable images get outcomes of their own, and the count staying at one shows
    // they add no warning here.
    EXPECT_EQ(device.Play(QByteArray()), platform::SoundDevice::Outcome::Empty);
    EXPECT_EQ(device.Play(QByteArray("not a sound")), platform::SoundDevice::Outcome::Undecodable);
    EXPECT_EQ(warnings.Count(), 1);
}

TEST(SoundDevice, ThePlaybackLoopRunsToTheEndOnAlsasNullDevice)
{
    // "null" is part of every ALSA configuration: it takes the samples without hardware.
    platform::SoundDevice device(QStringLiteral("null"));
    QElapsedTimer clock;
    clock.start();
    // The whole chime is written to ALSA's null device, and the loop reports Played with no
    // warning.
    EXPECT_EQ(device.Play(platform::NewInvoiceChime()), platform::SoundDevice::Outcome::Played);
    EXPECT_LT(clock.elapsed(), 3500); // the sound's second plus the two-second stall limit
    EXPECT_FALSE(device.HasWarned());
}

TEST(SoundDevice, DeviceNameComesFromTheEnvironmentUnlessGiven)
{
    {
        ScopedEnv env("VELA_SOUND_DEVICE", "plughw:1,0");
        // The environment gives the default name, but a name passed to the constructor wins over
        // it.
        EXPECT_EQ(platform::SoundDevice().PcmName(), "plughw:1,0");
        EXPECT_EQ(platform::SoundDevice("hw:0").PcmName(), "hw:0");
    }
    // An empty value counts as no value and falls back to "default".
    ScopedEnv env("VELA_SOUND_DEVICE", "");
    EXPECT_EQ(platform::SoundDevice().PcmName(), "default");
}

// gtest builds a fresh fixture for each test, so each test gets its own temporary folder, deleted
// afterwards, and a TBaseSound with nothing loaded.
class BaseSound : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TBaseSound sound;
};

TEST_F(BaseSound, LoadingKeepsTheWholeFileOrFailsCleanly)
{
    const QByteArray chime = platform::NewInvoiceChime();
    const QString wave = WriteFile(dir, "NewInvoice.wav", chime);
    ASSERT_TRUE(sound.LoadFromFile(wave));
    // The whole file's bytes are kept as read, not a decoded form.
    EXPECT_EQ(sound.FileName(), wave);
    EXPECT_EQ(sound.SoundData(), chime);

    // A missing file loads nothing and changes nothing.
    EXPECT_FALSE(sound.LoadFromFile(dir.filePath("Missing.wav")));
    EXPECT_EQ(sound.FileName(), wave);
    EXPECT_EQ(sound.SoundData(), chime);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case notSounds[] = {
        {"text file", QByteArray("RIFF? no, a shopping list: eggs, milk\n")},
        {"empty file", QByteArray()},
    };
    for (const Case &c : notSounds) {
        // The good file is loaded first in each round, so the emptiness check below proves that a
        // failed load clears the earlier sound.
        ASSERT_TRUE(sound.LoadFromFile(wave)) << c.name;
        const QString path = WriteFile(dir, QString::fromLatin1(c.name) + ".wav", c.bytes);
        try {
            // Unlike a missing file, a file that is not a sound throws an EZXException naming the
            // method and the path; reaching the next line means it loaded.
            sound.LoadFromFile(path);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EZXException &e) {
            EXPECT_EQ(e.RaisedIn(), "TBaseSound.LoadFromFile") << c.name;
            EXPECT_TRUE(e.Message().contains(path)) << c.name;
        }
        EXPECT_TRUE(sound.SoundData().isEmpty()) << c.name;
    }

    // Unload clears both the name and the data.
    sound.Unload();
    EXPECT_TRUE(sound.FileName().isEmpty());
    EXPECT_TRUE(sound.SoundData().isEmpty());
}

TEST_F(BaseSound, RelativeNameIsFoundInTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    WriteFile(dir, "NewInvoice.wav", platform::NewInvoiceChime());
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The name is resolved against the current folder when loading, but FileName keeps it as
    // given.
    const bool loaded = sound.LoadFromFile("NewInvoice.wav");
    // The folder is restored before any expectation, so later tests do not run inside the
    // temporary folder, which is removed with the fixture.
    QDir::setCurrent(previous);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(sound.FileName(), "NewInvoice.wav");
    EXPECT_EQ(sound.SoundData(), platform::NewInvoiceChime());
}

TEST_F(BaseSound, PlayWithoutADeviceReturnsAtOnce)
{
    // The device name comes from the environment, set here to the name that cannot be opened.
    ScopedEnv env("VELA_SOUND_DEVICE", kNoDevice);
    EXPECT_FALSE(sound.Play()); // nothing loaded

    ASSERT_TRUE(sound.LoadFromFile(WriteFile(dir, "NewInvoice.wav", platform::NewInvoiceChime())));
    QElapsedTimer clock;
    clock.start();
    // Play reports failure through its result rather than throwing, twice in a row, and both calls
    // together stay under two seconds.
    EXPECT_NO_THROW(EXPECT_FALSE(sound.Play()));
    EXPECT_NO_THROW(EXPECT_FALSE(sound.Play()));
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
