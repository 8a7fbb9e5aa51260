/*
 * Keeps the hover, pressed and check state of a button and repaints it when they change. A left
 * release steps the check state by the stored style, and a radio button that becomes checked then
 * walks its group. The group is found from the tab order and the group-start property, so
 * Subclass() must have set the style and property first. Siblings are asked through SendMessage()
 * whether they belong to the same protocol, and those that do are sent an uncheck.
 */
#include "Viewer/skin/buttons/TrackLookCheckButton.h"

#include <QMouseEvent>
#include <QPointer>

#include <vector>

namespace qarn::skin {

namespace {

constexpr const char* kGroupProperty = "groupStart";

// The parent's own children in their tab order.
std::vector<QWidget*> SiblingsInTabOrder(QWidget* parent)
{
    std::vector<QWidget*> siblings;
    // The focus chain is circular and also passes through nested widgets, so the walk ends on
    // returning to the parent and keeps direct children only.
    for (QWidget* at = parent->nextInFocusChain(); at && at != parent; at = at->nextInFocusChain()) {
        if (at->parentWidget() == parent)
            siblings.push_back(at);
    }
    return siblings;
}

// The members of one dialog group, around one of them, wrapping at its ends.
struct GroupRing {
    std::vector<QWidget*> members;
    size_t self = 0;

    size_t Previous(size_t at) const { return at == 0 ? members.size() - 1 : at - 1; }
    size_t Next(size_t at) const { return at + 1 == members.size() ? 0 : at + 1; }
};

// Takes the siblings from the nearest group start at or before `self` up to the next group start.
// If A and D start groups in the order A, B, C, D, the ring around B is A, B, C with `self` at 1.
// Without an earlier start the group begins at the first sibling.
GroupRing GroupAround(QWidget* self)
{
    const std::vector<QWidget*> all = SiblingsInTabOrder(self->parentWidget());
    size_t index = 0;
    while (index < all.size() && all[index] != self)
        ++index;
    GroupRing ring;
    if (index == all.size()) {
        // A widget not found among the siblings forms a ring of one, which the radio walk leaves
        // at once.
        ring.members = { self };
        return ring;
    }
    size_t first = index;
    while (first > 0 && !StartsGroup(all[first]))
        --first;
    size_t end = index + 1;
    while (end < all.size() && !StartsGroup(all[end]))
        ++end;
    ring.members.assign(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(end));
    ring.self = index - first;
    return ring;
}

void RepaintNow(QWidget* widget)
{
    widget->update();
    // repaint() draws a visible widget before returning, so the new look does not wait for the
    // event loop.
    widget->repaint();
}

} // namespace

// A widget that never had the property set reads as false.
bool StartsGroup(const QWidget* widget) { return widget->property(kGroupProperty).toBool(); }

TrackLookCheckButton::TrackLookCheckButton(RadioProtocol protocol, QWidget* parent)
    : QAbstractButton(parent)
    , m_protocol(protocol)
{
    // Hovering begins in mouseMoveEvent(), which without tracking would be called only while a
    // mouse button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void TrackLookCheckButton::Subclass(uint32_t windowStyle)
{
    m_style = StoredButtonStyle(windowStyle);
    setProperty(kGroupProperty, (windowStyle & kGroupStyle) != 0);
    update();
}

void TrackLookCheckButton::SetCheck(int check)
{
    m_check = check;
    RepaintNow(this);
}

uint32_t TrackLookCheckButton::SendMessage(unsigned message)
{
    // The two button classes use different query numbers, so a text button's query to an image
    // button returns 0 and does not match.
    if (message == m_protocol.query)
        return m_protocol.answer;
    if (message == m_protocol.uncheck)
        SetCheck(0);
    return 0;
}

void TrackLookCheckButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hovering) {
        m_hovering = true;
        RepaintNow(this);
    }
    QAbstractButton::mouseMoveEvent(event);
}

void TrackLookCheckButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    RepaintNow(this);
    QAbstractButton::leaveEvent(event);
}

void TrackLookCheckButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    RepaintNow(this);
}

void TrackLookCheckButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    // The check state changes before the base handler runs, because that handler emits clicked()
    // and its slots should read the new state. The pressed flag is cleared only afterwards.
    const CheckStep step = CheckAfterClick(m_style, m_check);
    m_check = step.check;
    if (step.walkGroup)
        WalkRadioGroup();
    QAbstractButton::mouseReleaseEvent(event);
    m_pressed = false;
    RepaintNow(this);
}

// Walks backwards and then forwards from this button, each time stopping at the first member that
// does not answer or on coming back round. In a ring of four with this button at 1 and a foreign
// control at 3, the backward walk unchecks 0 and the forward walk unchecks 2. If all members
// answer, each is reached twice, which changes nothing more.
void TrackLookCheckButton::WalkRadioGroup()
{
    if (!parentWidget())
        return;
    const GroupRing ring = GroupAround(this);
    const auto answers = [this](QWidget* widget) {
        auto* button = dynamic_cast<TrackLookCheckButton*>(widget);
        return button && button->SendMessage(m_protocol.query) == m_protocol.answer;
    };
    const auto postUncheck = [this](QWidget* widget) {
        // The static cast relies on answers() having accepted this widget. The uncheck is queued,
        // so it runs from the event loop, and the guarded pointer covers a sibling destroyed
        // before then.
        QPointer<TrackLookCheckButton> target = static_cast<TrackLookCheckButton*>(widget);
        const unsigned uncheck = m_protocol.uncheck;
        QMetaObject::invokeMethod(
            target, [target, uncheck] { if (target) target->SendMessage(uncheck); }, Qt::QueuedConnection);
    };
    for (size_t at = ring.Previous(ring.self); at != ring.self && answers(ring.members[at]); at = ring.Previous(at))
        postUncheck(ring.members[at]);
    for (size_t at = ring.Next(ring.self); at != ring.self && answers(ring.members[at]); at = ring.Next(at))
        postUncheck(ring.members[at]);
}

} // namespace qarn::skin
