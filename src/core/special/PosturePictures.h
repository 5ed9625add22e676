#pragma once

#include <QImage>
#include <QString>

namespace velor {

// The four posture pictures of the key indicator method, 220 x 115 pixels: dark silhouettes
// of workers handling boxes.
//  0  upright, load close to the body; carrying a long load on the shoulder
//  1  slightly bent forward, load near the body
//  2  deeply bent; reaching above the shoulders; squatting with the load away from the body
//  3  deeply bent and twisted; kneeling with the load away from the body
namespace PosturePictures {

constexpr int kWidth = 220;
constexpr int kHeight = 115;

// Drawn by the program itself; a position outside 0..3 draws position 0.
QImage draw(int haltung);

// The picture for print: the file vorlagenpfad + "LASI" + (posture + 1) + ".bmp" when it
// can be read, otherwise the drawn picture.
QImage forPrint(const QString& vorlagenpfad, int haltung);

} // namespace PosturePictures
} // namespace velor
