#pragma once
// The suite's RFID reader object oRfid: a Phidgets reader that the find screen polls. This
// program carries no reader library, so the reader it has is one that is not connected; a
// workstation whose reader types the tag needs no object at all.
#include <QString>
#include <optional>

namespace orx {

class RfidReader {
 public:
  virtual ~RfidReader() = default;

  virtual bool IsAttached() const = 0;
  // Each of these is false when the reader does not answer. The antenna library opens without
  // an argument, the others with one (false from the find screen).
  virtual bool open(std::optional<bool> argument) = 0;
  virtual bool set_AntennaOn(bool on) = 0;            // the antenna interface (library "21")
  virtual bool outputstate(int output, bool on) = 0;  // the output interface
};

// The reader of a workstation without one: never attached, never answers.
class NotConnectedReader : public RfidReader {
 public:
  bool IsAttached() const override { return false; }
  bool open(std::optional<bool>) override { return false; }
  bool set_AntennaOn(bool) override { return false; }
  bool outputstate(int, bool) override { return false; }
};

// Values of the last-tag marker pTag_id that are not tags.
inline const QString kTagNoReader = "-1";
inline const QString kTagReaderToOpen = "-2";
// The reader-library marker g_rfidlib that selects the antenna interface.
inline const QString kRfidLibAntenna = "21";

// A tag read from a card: not empty and with fewer than six "0" characters (readers report
// mostly-zero values when they misread).
bool is_card_tag(const QString& tag);

}  // namespace orx
