#pragma once

#include <QString>

#include <vector>

namespace tf::kit {

// Short interface sounds. The program's own sounds are synthesised (never
// the platform's files); players are silent where there is no audio device,
// and tests record what would have played.
class Sounds {
public:
    // The named sounds of the platform the program was designed on.
    enum class Named { pop, beep };

    virtual ~Sounds() = default;

    virtual void play(Named sound) = 0;
    // Plays mono samples in −1…1 at `sampleRate` (a theme sound), known to
    // recorders by `name`; it cuts off the theme sound still playing.
    virtual void play(const QString& name, const std::vector<float>& samples, int sampleRate) = 0;

    // "Pop" and "beep", as recorders list them.
    static QString nameOf(Named sound);
};

// Plays nothing and remembers every request, in order.
class RecordedSounds : public Sounds {
public:
    void play(Named sound) override;
    void play(const QString& name, const std::vector<float>& samples, int sampleRate) override;

    const std::vector<QString>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<QString> played_;
};

} // namespace tf::kit
