#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarnwell::bbs {

// Where the answer goes: the sender's call sign, and the BBS to send it to
// when the answer names one (`SP CALL @ BBS`); empty atBbs: FBB's white
// pages route it (`SP CALL`).
struct ReplyAddress {
  std::string call;
  std::string atBbs;

  bool operator==(const ReplyAddress&) const = default;
};

// A call sign as a sender may be written: 3 to 6 letters and digits with at
// least one of each, perhaps with an SSID (-0 to -15), which goes; folded to
// upper case. None for anything else. Pure.
std::optional<std::string> CallSignOf(std::string_view word);

// The BBS address (CALL.ROUTE) a forwarding header line names, in either
// form (`R:yymmdd/hhmmZ @:CALL.ROUTE ...`, `R:yymmdd/hhmmZ 123@CALL.ROUTE
// ...`), upper case and without an SSID; empty when the line is none, its
// call is no call sign, or the address is longer than the 40 characters FBB
// keeps of one. Pure.
std::string HeaderBbsAddress(std::string_view line);

// FBB's command line of the answer: "SP CALL < FROM" or "SP CALL @ BBS < FROM".
std::string SendCommand(const ReplyAddress& to, std::string_view from);

}  // namespace tarnwell::bbs
