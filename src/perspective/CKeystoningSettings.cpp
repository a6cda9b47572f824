/*
 * Builds the keystoning settings panel in code: four mutually exclusive correction-type buttons,
 * Full and Natural intensity presets, four sliders of which three start hidden, and a
 * field-of-view warning created on first need. Toggling a type button reports activation or
 * application to the host and emits an undo text. The intensity slider passes its value to the
 * module and keeps the presets checked to match. The intensity controls are shown only while the
 * engine reports keystoning in effect; this is re-checked on the module's signal, on unchecking a
 * type and on reset. The buttons' checked and visible states are saved to and restored from a byte
 * array.
 */
#include "perspective/CKeystoningSettings.h"

#include "correction/CorrectionIds.h"
#include "correction/CorrectionInfoWidget.h"
#include "correction/CustomUndoCommands.h"
#include "correction/ICorrectionModuleHost.h"
#include "engine/ParameterGroups.h"
#include "perspective/CKeystoningCorrection.h"
#include "shell/CBaseApplication.h"
#include "shell/IProcessEngine.h"
#include "utils/DataStreamFormat.h"
#include "view/CSlider.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kIntensityKey = QStringLiteral("KeystoningBlendingIntensity");
constexpr int kNaturalIntensity = 75;
constexpr int kFullIntensity = 100;
constexpr int kFullButtonWidth = 77;
constexpr int kNaturalButtonWidth = 76;

// Height is fixed at 35. An invalid size, as the point button gets, leaves the icon size at its
// default. NoFocus keeps a click on a type from taking keyboard focus.
QToolButton* typeButton(QWidget* parent, const QString& name, int width, QSize iconSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 35);
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    return button;
}

// ClickFocus lets a clicked preset take focus, so eventFilter can turn a later Return into a
// click.
QToolButton* presetButton(QWidget* parent, const QString& name, int width, const QString& text,
                          const char* focusNumber)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 25);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setCheckable(true);
    button->setText(text);
    button->setProperty("settingsFocusNumber", QString::fromLatin1(focusNumber));
    return button;
}

// The parameter name set here is the one sliderValueChanged compares with kIntensityKey; rows are
// added to the layout in call order.
CSlider* slider(QWidget* parent, QVBoxLayout* layout, const QString& name, const SSliderParams& params,
                const char* key, const char* guid, const char* focusOrder)
{
    auto* row = new CSlider(parent);
    row->setObjectName(name);
    row->setStyleSheet(QString());
    row->initialize(params);
    row->setParameterName(QString::fromLatin1(key));
    row->setProperty("GUID", QString::fromLatin1(guid));
    row->setProperty("FocusOrder", QString::fromLatin1(focusOrder));
    layout->addWidget(row);
    return row;
}

// A read of the engine's last input that has no engine reads as nothing set.
bool isKeystoningInEffect(ICorrectionModuleHost* host)
{
    // Both the points-changed flag and keystoning set in the last input parameters are required.
    IProcessEngine* engine = host ? host->processEngine() : nullptr;
    return engine && engine->isKeystoningPointsChanged() && isKeystoningSet(engine->getLastTransformInParams());
}

} // namespace

CKeystoningSettings::CKeystoningSettings(CKeystoningCorrection* module, QWidget* parent)
    : CBaseCorrectionSettings(module ? module->host() : nullptr,
                              module ? module->id() : QStringLiteral("Keystoning"), parent)
    , m_moduleId(module ? module->id() : QStringLiteral("Keystoning"))
    , m_module(module)
{
    resize(327, 135);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Form"));
    setProperty("ShowHideController", false);
    setProperty("GUID", QStringLiteral("{29BF2760-C65B-4834-95DC-34C98D54025B}"));

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    auto* toolRow = new QHBoxLayout;
    toolRow->setObjectName(QStringLiteral("horizontalLayout"));
    toolRow->setSpacing(0);
    m_verticalTool = typeButton(this, QStringLiteral("verticalTool"), 39, QSize(39, 35));
    m_horizontalTool = typeButton(this, QStringLiteral("horizontalTool"), 38, QSize(38, 35));
    m_rectTool = typeButton(this, QStringLiteral("rectTool"), 38, QSize(39, 35));
    m_pointTool = typeButton(this, QStringLiteral("pointTool"), 38, QSize());
    m_verticalTool->setToolTip(tr("Force vertical parallel"));
    m_horizontalTool->setToolTip(tr("Force horizontal parallel"));
    m_rectTool->setToolTip(tr("Force Rectangle"));
    m_pointTool->setToolTip(tr("8 points"));
    for (QToolButton* button : typeButtons())
        toolRow->addWidget(button);
    toolRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mainLayout->addLayout(toolRow);

    m_keystoningShortcuts = new QWidget(this);
    m_keystoningShortcuts->setObjectName(QStringLiteral("keystoningShortcuts"));
    auto* presetRow = new QHBoxLayout(m_keystoningShortcuts);
    presetRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    presetRow->setSpacing(0);
    const QMargins margins = presetRow->contentsMargins();
    presetRow->setContentsMargins(margins.left(), 6, margins.right(), margins.bottom());
    m_toolButtonFull =
        presetButton(m_keystoningShortcuts, QStringLiteral("toolButtonFull"), kFullButtonWidth, tr("Full"), "14");
    m_toolButtonNatural = presetButton(m_keystoningShortcuts, QStringLiteral("toolButtonNatural"), kNaturalButtonWidth,
                                       tr("Natural"), "15");
    presetRow->addWidget(m_toolButtonFull);
    presetRow->addWidget(m_toolButtonNatural);
    presetRow->addSpacerItem(new QSpacerItem(40, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mainLayout->addWidget(m_keystoningShortcuts);

    m_keystoningInfoContainer = new QWidget(this);
    m_keystoningInfoContainer->setObjectName(QStringLiteral("keystoningInfoContainer"));
    m_infoLayout = new QVBoxLayout(m_keystoningInfoContainer);
    m_infoLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_infoLayout->setSpacing(0);
    m_infoLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(m_keystoningInfoContainer);

    m_sliderArea = new QWidget(this);
    m_sliderArea->setObjectName(QStringLiteral("widget"));
    auto* sliderLayout = new QVBoxLayout(m_sliderArea);
    sliderLayout->setObjectName(QStringLiteral("verticalLayout"));
    sliderLayout->setSpacing(0);
    sliderLayout->setContentsMargins(0, 0, 0, 6);
    m_sliderUpDown = slider(m_sliderArea, sliderLayout, QStringLiteral("sliderUpDown"),
                            {tr("Up / Down"), -125, 125, 0, 1, false, 1.0}, "KeystoningUpDown",
                            "{4AF511D8-2266-496C-B94E-D5B821F36D71}", "16,17");
    m_sliderLeftRight = slider(m_sliderArea, sliderLayout, QStringLiteral("sliderLeftRight"),
                               {tr(" Left / Right"), -125, 125, 0, 1, false, 1.0}, "KeystoningLeftRight",
                               "{0A2CB85E-2C2E-4C11-B509-A83EB75BFDB6}", "18,19");
    m_sliderHorizontalVerticalRatio =
        slider(m_sliderArea, sliderLayout, QStringLiteral("sliderHorizontalVerticalRatio"),
               {tr("Horizontal / Vertical Ratio"), -100, 100, 0, 1, false, 1.0}, "KeystoningHVRatio",
               "{60EB1476-43AE-435F-81AC-EFCC139420A6}", "20,21");
    m_keystoningSliderIntensity = slider(m_sliderArea, sliderLayout, QStringLiteral("keystoningSliderIntensity"),
                                         {tr("Intensity"), 0, 100, 100, 1, false, 1.0}, "KeystoningBlendingIntensity",
                                         "{AA0878D1-300A-4C8F-809B-B13CF149BB1F}", "22,23");
    mainLayout->addWidget(m_sliderArea);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    mainLayout->addWidget(m_line);
    mainLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The intensity slider's visibility is left to onCheckIntensityControlsVisibility at the end.
    // The ratio slider becomes m_reservedWidget, which is shown alongside the intensity controls
    // only once the warning widget exists.
    m_sliderUpDown->hide();
    m_sliderLeftRight->hide();
    m_sliderHorizontalVerticalRatio->hide();
    m_reservedWidget = m_sliderHorizontalVerticalRatio;

    connect(m_verticalTool, &QToolButton::toggled, this, &CKeystoningSettings::activateVerticalTool);
    connect(m_horizontalTool, &QToolButton::toggled, this, &CKeystoningSettings::activateHorizontalTool);
    connect(m_rectTool, &QToolButton::toggled, this, &CKeystoningSettings::activateRectTool);
    connect(m_pointTool, &QToolButton::toggled, this, &CKeystoningSettings::activate8pointsTool);
    for (CSlider* row : {m_sliderUpDown, m_sliderLeftRight, m_sliderHorizontalVerticalRatio,
                         m_keystoningSliderIntensity}) {
        // All four sliders route their values through sliderValueChanged, which sends every slider
        // but intensity to the base class.
        connect(row, &CSlider::parameterChanged, this, &CKeystoningSettings::sliderValueChanged);
        connect(row, &CSlider::valueChangedManually, this, &CKeystoningSettings::onSliderValueChangedManually);
        followMouseHold(row);
    }

    m_toolButtonNatural->installEventFilter(this);
    connect(m_toolButtonNatural, &QToolButton::clicked, this, &CKeystoningSettings::onNaturalIntensity);
    // The intensity slider starts at 100, so Full starts checked and Natural does not.
    m_toolButtonNatural->setChecked(m_keystoningSliderIntensity->value() == kNaturalIntensity);
    m_toolButtonFull->installEventFilter(this);
    connect(m_toolButtonFull, &QToolButton::clicked, this, &CKeystoningSettings::onFullIntensity);
    m_toolButtonFull->setChecked(m_keystoningSliderIntensity->value() == kFullIntensity);

    if (m_module)
        connect(m_module, &CKeystoningCorrection::checkIntensityControlsVisibility, this,
                &CKeystoningSettings::onCheckIntensityControlsVisibility);

    auto* natural = new QAction(tr("Natural"), this);
    natural->setObjectName(QStringLiteral("actionNaturalIntensity"));
    // The shortcuts reach the same slots as the preset buttons.
    natural->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1));
    natural->setStatusTip(tr("Move intensity to natural value"));
    connect(natural, &QAction::triggered, this, &CKeystoningSettings::onNaturalIntensity);
    addAction(natural);
    auto* full = new QAction(tr("Full"), this);
    full->setObjectName(QStringLiteral("actionFullIntensity"));
    full->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2));
    full->setStatusTip(tr("Move intensity to full value"));
    connect(full, &QAction::triggered, this, &CKeystoningSettings::onFullIntensity);
    addAction(full);

    m_pointTool->setToolTip(m_pointTool->toolTip() + QLatin1Char(' '));
    m_keystoningInfoContainer->setStyleSheet(QStringLiteral("background: transparent;"));

    // Sets the first visibility from the engine's current state.
    onCheckIntensityControlsVisibility();
}

CKeystoningSettings::~CKeystoningSettings() = default;

QList<QToolButton*> CKeystoningSettings::typeButtons() const
{
    return {m_verticalTool, m_horizontalTool, m_rectTool, m_pointTool};
}

bool CKeystoningSettings::eventFilter(QObject* watched, QEvent* event)
{
    // A preset button keeps its plate's width unless its name needs more
    // (the style sheet lays the name out right of the plate's glyph).
    if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        if (watched == m_toolButtonFull)
            m_toolButtonFull->setFixedWidth(qMax(kFullButtonWidth, m_toolButtonFull->sizeHint().width()));
        else if (watched == m_toolButtonNatural)
            m_toolButtonNatural->setFixedWidth(qMax(kNaturalButtonWidth, m_toolButtonNatural->sizeHint().width()));
    }
    // A Return on a focused preset clicks it, running the same slot as a mouse click; the event
    // still goes on to the base filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        if (watched == m_toolButtonFull)
            m_toolButtonFull->click();
        else if (watched == m_toolButtonNatural)
            m_toolButtonNatural->click();
    }
    return CBaseCorrectionSettings::eventFilter(watched, event);
}

void CKeystoningSettings::activateTool(QToolButton* button, bool checked, const QString& argument,
                                       const QString& activateText, const QString& applyText)
{
    // Every type button, the toggled one included, stays blocked until return, so the setChecked
    // calls below do not re-enter the activate slots.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QToolButton* type : typeButtons())
        blockers.push_back(std::make_unique<QSignalBlocker>(type));

    IProcessEngine* engine = CBaseApplication::processEngine();
    // Without a loaded picture the toggle is undone and nothing is reported or pushed to undo.
    if (!engine || !engine->isPictureLoaded()) {
        button->setChecked(false);
        return;
    }
    if (checked) {
        // Checking one unchecks the others, which is what makes the four exclusive; unchecking
        // counts as applying the correction.
        for (QToolButton* type : typeButtons())
            if (type != button)
                type->setChecked(false);
        if (m_host)
            m_host->processModuleAction(m_moduleId, UserActivity::SpecificCorrectionActivated, argument);
        emit onCreateUndoCommand(activateText);
    } else {
        if (m_host)
            m_host->processModuleAction(m_moduleId, UserActivity::CorrectionApplyed, QString());
        onCheckIntensityControlsVisibility();
        emit onCreateUndoCommand(applyText);
    }
}

void CKeystoningSettings::activateHorizontalTool(bool checked)
{
    activateTool(m_horizontalTool, checked, QStringLiteral("HorizontalCorrection"),
                 tr("Activate horizontal correction"), tr("Apply horizontal correction"));
}

void CKeystoningSettings::activateVerticalTool(bool checked)
{
    activateTool(m_verticalTool, checked, QStringLiteral("VerticalCorrection"), tr("Activate vertical correction"),
                 tr("Apply vertical correction"));
}

void CKeystoningSettings::activateRectTool(bool checked)
{
    activateTool(m_rectTool, checked, QStringLiteral("RectangleCorrection"), tr("Activate rectangle correction"),
                 tr("Apply rectangle correction"));
}

void CKeystoningSettings::activate8pointsTool(bool checked)
{
    activateTool(m_pointTool, checked, QStringLiteral("8PointsCorrection"), tr("Activate 8 points correction"),
                 tr("Apply 8 points correction"));
}

void CKeystoningSettings::modulesStateWasChanged()
{
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // All four are unchecked silently first, so a module that is not the current correction shows
    // none checked.
    for (QToolButton* type : typeButtons()) {
        blockers.push_back(std::make_unique<QSignalBlocker>(type));
        type->setChecked(false);
    }
    if (!m_host || !m_module || m_host->currentCorrectionName() != m_moduleId)
        return;
    // Mode 1 checks horizontal, 2 vertical, 3 rectangle and 4 eight points; any other value leaves
    // none checked. The blockers are still active, so nothing is reported.
    switch (m_module->correctionMode()) {
    case 1:
        m_horizontalTool->setChecked(true);
        break;
    case 2:
        m_verticalTool->setChecked(true);
        break;
    case 3:
        m_rectTool->setChecked(true);
        break;
    case 4:
        m_pointTool->setChecked(true);
        break;
    default:
        break;
    }
}

void CKeystoningSettings::sliderValueChanged(QString name, int value)
{
    if (name != kIntensityKey) {
        CBaseCorrectionSettings::sliderValueChanged(name, value);
        return;
    }
    // Every move of the intensity counts as a touch, also one that re-reads
    // the engine, but not its return to the default when the panel resets:
    // the user touched nothing, and the touch would open the crop tool in
    // the middle of a reset that closes every tool.
    if (m_host && !m_isResetting)
        m_host->processModuleAction(m_moduleId, UserActivity::AdditionalControlTouched, QStringLiteral("slider"));
    if (m_module)
        m_module->setCEProperty(name, value);
    // E.g. 75 checks Natural only, 100 Full only, and 80 neither.
    checkPresetButtons(value);
}

void CKeystoningSettings::checkPresetButtons(int value)
{
    m_toolButtonNatural->setChecked(value == kNaturalIntensity);
    m_toolButtonFull->setChecked(value == kFullIntensity);
}

void CKeystoningSettings::applyPreset(int value, const QString& undoText, QToolButton* own, QToolButton* other)
{
    // An unchanged value pushes no undo command and leaves the slider as it is, but the two
    // buttons are still set.
    if (m_keystoningSliderIntensity->value() != value) {
        emit onPushUndoCommand(new CSliderCustomUndoCommnd(undoText, kIntensityKey));
        m_keystoningSliderIntensity->setValue(value, true);
    }
    own->setChecked(true);
    other->setChecked(false);
}

void CKeystoningSettings::onNaturalIntensity()
{
    applyPreset(kNaturalIntensity, tr("Natural intensity applied"), m_toolButtonNatural, m_toolButtonFull);
}

void CKeystoningSettings::onFullIntensity()
{
    applyPreset(kFullIntensity, tr("Full intensity applied"), m_toolButtonFull, m_toolButtonNatural);
}

void CKeystoningSettings::onCheckIntensityControlsVisibility()
{
    const bool inEffect = isKeystoningInEffect(m_host);
    for (QWidget* widget : {static_cast<QWidget*>(m_keystoningSliderIntensity),
                            static_cast<QWidget*>(m_toolButtonNatural), static_cast<QWidget*>(m_toolButtonFull),
                            m_keystoningShortcuts})
        widget->setVisible(inEffect);
    // The warning needs its own condition as well; the ratio slider follows the intensity controls
    // only once the warning widget exists.
    if (m_infoWidget) {
        m_infoWidget->setVisible(inEffect && isFieldOfViewWarningNeeded());
        m_reservedWidget->setVisible(inEffect);
    }
}

void CKeystoningSettings::resetWidgetControls()
{
    // The base reset comes first, then the type buttons are rebuilt from the module's mode, then
    // visibility is recomputed.
    CBaseCorrectionSettings::resetWidgetControls();
    modulesStateWasChanged();
    onCheckIntensityControlsVisibility();
}

void CKeystoningSettings::showFieldOfViewWarning()
{
    // Called on each activation of the tool while the message is needed.
    if (m_infoWidget) {
        m_infoWidget->show();
        return;
    }
    // Created once, then reused: it is added to the info layout and its link connected only here.
    auto* info = new CorrectionInfoWidget(this);
    m_infoWidget = info;
    m_infoLayout->addWidget(info);
    info->setText(tr("EXIF data present in this image did not allow for a fully automated correction. Please use "
                     "the \"Ratio\" slider to more accurately recover the proportions of the image."));
    info->setLink(QPixmap(QStringLiteral(":/icons/correctionInfo/palette-message-ic-choose.png")),
                  QPixmap(QStringLiteral(":/icons/correctionInfo/palette-message-ic-choose-hover.png")), tr("OK"));
    connect(info, &CorrectionInfoWidget::linkActivated, this, &CKeystoningSettings::onInfoLinkWasClicked);
    info->show();
}

void CKeystoningSettings::onShowAdditionalOptions(bool show)
{
    m_sliderArea->setVisible(show);
    m_line->hide();
}

bool CKeystoningSettings::isAdditionalOptionsShown()
{
    return m_sliderArea->isVisible() && m_line->isVisible();
}

bool CKeystoningSettings::isKeystoningSliderIntensityShown()
{
    return m_keystoningSliderIntensity->isVisible();
}

bool CKeystoningSettings::isRatioSliderShown()
{
    return m_sliderHorizontalVerticalRatio->isVisible();
}

bool CKeystoningSettings::isToolButtonNaturalShown()
{
    return m_toolButtonNatural->isVisible();
}

bool CKeystoningSettings::isToolButtonFullShown()
{
    return m_toolButtonFull->isVisible();
}

QByteArray CKeystoningSettings::serializeWidgetState()
{
    QMap<QString, QVariant> state;
    state.insert(QStringLiteral("ui.verticalTool"), m_verticalTool->isChecked());
    state.insert(QStringLiteral("ui.horizontalTool"), m_horizontalTool->isChecked());
    state.insert(QStringLiteral("ui.rectTool"), m_rectTool->isChecked());
    state.insert(QStringLiteral("ui.pointTool"), m_pointTool->isChecked());
    state.insert(QStringLiteral("ui.toolButtonFull"), m_toolButtonFull->isChecked());
    state.insert(QStringLiteral("ui.toolButtonNatural"), m_toolButtonNatural->isChecked());
    state.insert(QStringLiteral("ui.toolButtonFullVisible"), m_toolButtonFull->isVisible());
    state.insert(QStringLiteral("ui.toolButtonNaturalVisible"), m_toolButtonNatural->isVisible());
    state.insert(QStringLiteral("ui.keystoningShortcuts"), m_keystoningShortcuts->isVisible());
    // Saved only when the widget exists; restoring skips the key otherwise.
    if (m_infoWidget)
        state.insert(QStringLiteral("infoWidgetVisible"), m_infoWidget->isVisible());
    return NAVIK_tarl1::variantMapToBytes(state);
}

void CKeystoningSettings::deserializeWidgetState(const QByteArray& data)
{
    const QMap<QString, QVariant> state = NAVIK_tarl1::variantMapFromBytes(data);
    // The type buttons stay blocked for the whole restore, which is why their own block flag is
    // false; the presets are blocked per call instead.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QToolButton* type : typeButtons())
        blockers.push_back(std::make_unique<QSignalBlocker>(type));
    const auto check = [&state](const char* key, QToolButton* button, bool block) {
        const QString name = QString::fromLatin1(key);
        // A missing key leaves the button as it is.
        if (!state.contains(name))
            return;
        std::optional<QSignalBlocker> blocker;
        if (block)
            blocker.emplace(button);
        button->setChecked(state.value(name).toBool());
    };
    const auto show = [&state](const char* key, QWidget* widget) {
        const QString name = QString::fromLatin1(key);
        // A missing key leaves the widget's visibility as it is.
        if (state.contains(name))
            widget->setVisible(state.value(name).toBool());
    };
    check("ui.verticalTool", m_verticalTool, false);
    check("ui.horizontalTool", m_horizontalTool, false);
    check("ui.rectTool", m_rectTool, false);
    check("ui.pointTool", m_pointTool, false);
    check("ui.toolButtonFull", m_toolButtonFull, true);
    check("ui.toolButtonNatural", m_toolButtonNatural, true);
    show("ui.toolButtonFullVisible", m_toolButtonFull);
    show("ui.toolButtonNaturalVisible", m_toolButtonNatural);
    show("ui.keystoningShortcuts", m_keystoningShortcuts);
    if (m_infoWidget)
        show("infoWidgetVisible", m_infoWidget);
}

QWidget* CKeystoningSettings::asWidget()
{
    return this;
}
