// A tool of ARGS.tool used and applied, the picture turned a quarter
// (ARGS.turn "right" or "left") and the turn undone; with ARGS.redo, redone
// and undone once more. The tool opened again must show its handles where a
// reopening showed them before the turn, on both scenes in their pictures'
// pixels, and Apply must leave the engine as the first Apply did. Logs
// "CHECK <what> same" or "CHECK <what> <what differs>". (common.js and
// state.js come before this file.)

var corners = ["LeftTop", "RightTop", "LeftBottom", "RightBottom"];
var eightPoints = ["LeftTop", "LeftBottom", "RightBottom", "RightTop", "BottomRight", "BottomLeft", "TopRight",
                   "TopLeft"].map(function (name) { return "8Points" + name; });
// Each tool: its button, its module, its handles (after the scene's prefix and
// the module's name) and where one of them is moved, as fractions of the
// scene; the tools draw on the after scene in the single view.
var tools = {
    "vertical lines": { button: "verticalTool", module: "Keystoning", handles: corners,
                        moved: "LeftTop", to: [0.12, 0.08] },
    "horizontal lines": { button: "horizontalTool", module: "Keystoning", handles: corners,
                          moved: "LeftTop", to: [0.12, 0.08] },
    "rectangle": { button: "rectTool", module: "Keystoning", handles: corners,
                   moved: "LeftTop", to: [0.12, 0.08] },
    "eight points": { button: "pointTool", module: "Keystoning", handles: eightPoints,
                      moved: "8PointsTopLeft", to: [0.35, 0.2] },
    "horizontal horizon": { button: "horizonHTool", module: "Horizon", handles: ["LeftTop", "RightTop"],
                            moved: "LeftTop", to: [0.25, 0.45] },
    "vertical horizon": { button: "horizonVTool", module: "Horizon", handles: ["LeftTop", "RightTop"],
                          moved: "LeftTop", to: [0.45, 0.25] }
};
var tool = tools[ARGS.tool];
var pane = tool.module === "Keystoning" ? "CKeystoningToolPane" : "CHorizonToolPane";

function handles() {
    var places = {};
    ["Before", "After"].forEach(function (scene) {
        tool.handles.forEach(function (handle) {
            var name = scene + tool.module + handle;
            var point = mainWindow.getPointPosition(name);
            check(name + " found", point !== undefined, true);
            places[name] = point.x.toFixed(2) + " " + point.y.toFixed(2);
        });
    });
    return places;
}
function engineState() {
    return { parameters: processEngine.getAfterDictionary(),
             points: JSON.stringify(processEngine.getNormolizedKeystoningPointsOnOriginalImage()) };
}
function size() { return part("labelSingleSize").text; }
function openTool() {
    scripting.clickButton(mainWindow, tool.button);
    idle();
    check(ARGS.tool + " shown", mainWindow.shownToolPane(), pane);
}
function apply() {
    scripting.clickButton(part(pane), "applyButton");
    idle();
    check(ARGS.tool + " closed", mainWindow.shownToolPane(), "");
}
function undo() {
    scripting.shortcut(mainWindow, "z", ctrl);
    idle();
}

scripting.startTest.connect(function () {
    waitForPicture();
    openTool();
    var moved = "After" + tool.module + tool.moved;
    check(moved + " moved", mainWindow.moveCorrectionHandle(moved, tool.to[0], tool.to[1]), true);
    idle();
    apply();
    var applied = engineState();
    // Where the handles stand when the tool comes back without a turn.
    openTool();
    var reopened = handles();
    apply();
    logCheck("applied again before the turn: engine", applied, engineState());

    var unturned = size();
    messageBoxes.setRotateQuestion(true);
    scripting.triggerAction(mainWindow, ARGS.turn === "left" ? "actionRotate_Left" : "actionRotate_Right");
    idle();
    check("turned", size() !== unturned, true);
    if (ARGS.redo) {
        undo();
        scripting.shortcut(mainWindow, "y", ctrl | shift);
        idle();
        check("turned again", size() !== unturned, true);
    }
    undo();
    logCheck("turn undone: size", { size: unturned }, { size: size() });

    openTool();
    logCheck("reopened: handles", reopened, handles());
    apply();
    logCheck("applied again: engine", applied, engineState());
    messageBoxes.setSaveDiscardCancelMessage(1);
});
