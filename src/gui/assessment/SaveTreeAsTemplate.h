#pragma once

namespace velor {

class TFBewertung;

// "Als neue Vorlage ..." of the assessment editor: after the question and the description,
// the tree the editor shows (hint texts included, ratings not) is saved into its working
// copy and stored as a new numbered template in the program's template directory.
void SaveTreeAsTemplate(TFBewertung& editor);

} // namespace velor
