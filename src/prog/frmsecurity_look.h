#pragma once
// The pictures of the login screen: the brushed-metal backdrop and the small product logo, from
// the installation's picture files when they are there, else the program's own.
#include <QPixmap>

namespace orx {

// ../graphics/brushed_alu.png beside the program, else the program's brushed aluminium.
QPixmap brushed_alu_picture();
// ../icons/smalllogo.png beside the program, else the program's logo.
QPixmap small_logo_picture();

}  // namespace orx
