#pragma once
// The three forms of a short message, in both directions: text as typed
// (汉字), hexadecimal code digits (代码), and mixed (混发): text that
// travels in code form behind a 0xA4 mark.

enum class MessageType { Code, Chinese, Mixed };
