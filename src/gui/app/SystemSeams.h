#pragma once

#include <QString>
#include <memory>

class QSoundEffect;

// The end-of-search sound. Playing is asynchronous and its failures are ignored.
class TSoundPlayer
{
public:
    virtual ~TSoundPlayer() = default;
    virtual void play(const QString &fileName) = 0;
};

class TEffectSoundPlayer : public TSoundPlayer
{
public:
    TEffectSoundPlayer();
    ~TEffectSoundPlayer() override;
    void play(const QString &fileName) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

// Switching the computer off after an unattended search. Every test replaces it with a fake.
class TShutdownHandler
{
public:
    virtual ~TShutdownHandler() = default;
    // `force`: running programs are not asked. False when the request could not be made.
    virtual bool PowerOff(bool force) = 0;
};

// Asks the login manager over the system bus, falling back to systemctl. Refuses while the
// standard paths are in test mode, so a test that forgot its fake cannot switch the machine off.
class TSystemShutdown : public TShutdownHandler
{
public:
    bool PowerOff(bool force) override;
};
