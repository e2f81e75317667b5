#pragma once
// "写真をとりこむ": after "参照" has chosen a photo, shows it upright with a
// square over it. "とりこむ" keeps the square as the person's photo in the
// class folder, "そのまま使う" uses the chosen file as it is, "キャンセル"
// leaves the row as it was.

#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>

namespace photos {

class CropView;

class PhotoTakeInDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Cancel, TakeIn, AsIs };

    // `photo` upright, as readUprightPhoto gives it.
    explicit PhotoTakeInDialog(const QImage& photo, QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }
    // The square chosen, in the photo's pixels.
    QRect crop() const;

private:
    void choose(Choice choice);

    CropView* m_view = nullptr;
    Choice m_choice = Choice::Cancel;
};

// The photo path for a row after "参照" chose `file` for the person `name`:
// the taken-in square saved in `folder` (relative to it, "photos/…jpg"), or
// `file` itself for "そのまま使う"; nothing when the user cancelled or the
// square could not be saved (the failure is shown). A file that is no
// readable picture is used as it is, without the dialog, once the teacher
// has been told and said so; a file gone meanwhile is used as it is.
std::optional<QString> takeInPhoto(QWidget* parent, const QString& file, const QString& name, const QString& folder);

}  // namespace photos
