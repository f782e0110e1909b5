#pragma once
#include <QString>

namespace tavo {

// Plays a WAV file on the GUI thread without waiting for it; callable from any thread.
// Nothing is played without a display (offscreen) or when the file is missing.
void playSoundFile(const QString& path);

}  // namespace tavo
