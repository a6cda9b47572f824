// A rectangle correction applied, then an intensity preset picked (ARGS.preset
// "Natural", or "Full" after "Natural"), the crop tool each pick opens
// applied; then every correction reset by ARGS.reset: "turn" (Edit > Rotate
// Right, answered Rotate), "Reset All" (the Correction palette's reset
// button), "panel reset" (the PERSPECTIVE panel's reset button) or "open"
// (the picture ARGS.other opened in place of the changed one, whose changes
// are discarded). No tool may be open after it; the reset is one step that
// undo takes back to the state before it and redo gives again. Logs
// "CHECK <what> same" or "CHECK <what> <what differs>" (logCheck).
// (common.js and state.js come before this file.)

function pick(preset) {
    scripting.clickButton(mainWindow, preset === "Natural" ? "toolButtonNatural" : "toolButtonFull");
    idle();
    check(preset + ": the crop tool opened", mainWindow.shownToolPane(), "CCropToolPane");
    scripting.clickButton(part("CCropToolPane"), "applyButton");
    idle();
    check(preset + ": the crop applied", mainWindow.shownToolPane(), "");
}

var resets = {
    "turn": function () {
        messageBoxes.setRotateQuestion(true);
        scripting.triggerAction(mainWindow, "actionRotate_Right");
    },
    "Reset All": function () { scripting.clickButton(mainWindow, "resetAllCorrections"); },
    "panel reset": function () { scripting.clickButton(part("KeystoningPane"), "pushButtonReset"); },
    "open": function () {
        messageBoxes.setSaveDiscardCancelMessage(1);
        open(ARGS.other);
    }
};

// What a window with no tool open offers.
function commands() {
    return { saveAs: enabled("actionSave_As"), rotateLeft: enabled("actionRotate_Left"),
             rotateRight: enabled("actionRotate_Right") };
}

scripting.startTest.connect(function () {
    waitForPicture();
    scripting.clickButton(mainWindow, "rectTool");
    idle();
    check("left-top handle moved", mainWindow.moveCorrectionHandle("AfterKeystoningLeftTop", 0.12, 0.08), true);
    idle();
    scripting.clickButton(part("CKeystoningToolPane"), "applyButton");
    idle();
    check("rectangle applied", mainWindow.shownToolPane(), "");
    pick("Natural");
    if (ARGS.preset === "Full")
        pick("Full");

    var before = state();
    var done = undoController.doneSteps();
    resets[ARGS.reset]();
    idle();
    var reset = state();
    logCheck("reset: no tool", { tool: "", actionCrop: false, keystoningSliderIntensity_Slider: 100,
                                 toolButtonFull: true, toolButtonNatural: false }, reset);
    logCheck("reset: commands", { saveAs: true, rotateLeft: true, rotateRight: true }, commands());
    if (ARGS.reset === "open") {
        // The other picture's history begins where it opened.
        logCheck("reset: history", { undo: false, redo: false },
                 { undo: enabled("actionUndo"), redo: enabled("actionRedo") });
    } else {
        logCheck("reset: steps", { steps: done + 1 }, { steps: undoController.doneSteps() });
        scripting.shortcut(mainWindow, "z", ctrl);
        idle();
        logCheck("undone", before, state());
        scripting.shortcut(mainWindow, "y", ctrl | shift);
        idle();
        logCheck("redone", reset, state());
    }
    messageBoxes.setSaveDiscardCancelMessage(1);
});
