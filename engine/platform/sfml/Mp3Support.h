#pragma once

namespace tq {

// Makes SFML read MP3 files through its ordinary loading calls. SFML before
// 2.6 has no MP3 decoder, so one backed by libmpg123 is registered (once);
// newer SFML decodes MP3 itself and this does nothing.
void registerMp3Support();

} // namespace tq
