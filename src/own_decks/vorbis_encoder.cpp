/*
 * Encodes samples into Ogg Vorbis pages appended to `out`. The encoder cuts the samples into
 * blocks, blocks become packets, and the Ogg stream gathers packets into pages. Header packets go
 * first, then the samples in chunks, then an empty write that ends the input.
 */
#include "own_decks/vorbis_encoder.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace kc::decks {

bool EncodeVorbis(const std::vector<float>& mono, int sampleRate, std::string& out, std::string& error) {
  vorbis_info info;
  vorbis_info_init(&info);
  // About the bit rate of the built-in clips: speech needs no more.
  if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.2f) != 0) {
    vorbis_info_clear(&info);
    error = "cannot start the Ogg Vorbis encoder";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // The page points into the stream's own memory, so its bytes are copied before the next call on
  // the stream.
  auto writePage = [&] {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
  };
  while (ogg_stream_flush(&stream, &page)) writePage();

  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    // 2500 samples go in as 1024, 1024 and 452; the fourth pass gets 0. Empty input gets 0 at
    // once.
    const std::size_t n = std::min<std::size_t>(1024, mono.size() - at);
    if (n == 0) {
      // Zero samples tell the encoder that the input is over, so it releases what it still holds
      // and marks the last packet.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy_n(mono.data() + at, n, buffer[0]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          writePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop even when no page carried the end mark.
    if (n == 0 && !ended) {
      while (ogg_stream_flush(&stream, &page)) writePage();
      ended = true;
    }
  }
  // Cleared in reverse order of setup, since the encoder state refers to `info`.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

}  // namespace kc::decks
