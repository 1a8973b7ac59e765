/*
 * A test answer replaces the user's choice in every getter until the next ShowModal clears it;
 * otherwise each getter gives wxFileDialog's own value.
 */
#include "ui/CZibFileDialog.h"

#include <wx/filename.h>

namespace zib {

void CZibFileDialog::SetAnswer(const wxString& path, int filterIndex)
{
    SetAnswer(wxArrayString(1, &path), filterIndex);
}

void CZibFileDialog::SetAnswer(const wxArrayString& paths, int filterIndex)
{
    // An empty list sets no answer, so the getters read answerPaths_[0] only when it exists.
    answered_ = !paths.empty();
    answerPaths_ = paths;
    answerFilter_ = filterIndex;
}

int CZibFileDialog::ShowModal()
{
    // An answer left from an earlier showing is dropped here.
    answered_ = false;
    return wxFileDialog::ShowModal();
}

wxString CZibFileDialog::GetPath() const
{
    return answered_ ? answerPaths_[0] : wxFileDialog::GetPath();
}

void CZibFileDialog::GetPaths(wxArrayString& paths) const
{
    if (!answered_) return wxFileDialog::GetPaths(paths);
    paths = answerPaths_;
}

wxString CZibFileDialog::GetFilename() const
{
    return answered_ ? wxFileName(answerPaths_[0]).GetFullName() : wxFileDialog::GetFilename();
}

wxString CZibFileDialog::GetDirectory() const
{
    return answered_ ? wxFileName(answerPaths_[0]).GetPath() : wxFileDialog::GetDirectory();
}

int CZibFileDialog::GetFilterIndex() const
{
    // A negative filter index, such as SetAnswer(path, -1), keeps the dialog's own index.
    return answered_ && answerFilter_ >= 0 ? answerFilter_ : wxFileDialog::GetFilterIndex();
}

} // namespace zib
