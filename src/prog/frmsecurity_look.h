#pragma once
// The pictures of the login screen: the brushed-metal backdrop and the small product logo,
// taken from the installation's picture files when they are there, else drawn.
#include <QPixmap>
#include <QSize>

namespace orx {

// ../graphics/brushed_alu.png beside the program, else brushed aluminium drawn at that size.
QPixmap brushed_alu_picture(const QSize& size);
// ../icons/smalllogo.png beside the program, else a drawn emblem with the product name.
QPixmap small_logo_picture();

}  // namespace orx
