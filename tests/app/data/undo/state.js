// The state the user sees, as the undo tests compare it. (common.js comes
// before this file.)

function afterSize() {
    return part(mainWindow.viewMode() === "single" ? "labelSingleSize" : "labelDAfterSize").text;
}
// A handle's place where it shows; hidden handles keep none the user sees.
function place(name) {
    if (mainWindow.itemInView(name) === undefined)
        return "hidden";
    var point = mainWindow.getPointPosition(name);
    return point.x.toFixed(2) + " " + point.y.toFixed(2);
}
function state() {
    var s = {
        engine: processEngine.getAfterDictionary(),
        tool: mainWindow.shownToolPane(),
        view: mainWindow.viewMode(),
        size: afterSize(),
        presets: part("keystoningShortcuts").visible,
        ratio: part("aspectRatioList").currentIndex,
        cropType: part("comboBoxCorrectionType").currentIndex
    };
    ["verticalTool", "horizontalTool", "rectTool", "pointTool", "toolButtonFull", "toolButtonNatural",
     "horizonHTool", "horizonVTool", "cbConstrainToImage", "actionCrop"].forEach(function (name) {
        s[name] = scripting.isItemChecked(mainWindow, name);
    });
    ["keystoningSliderIntensity_Slider", "sliderUpDown_Slider", "sliderHorizontalVerticalRatio_Slider",
     "angleSlider_Slider"].forEach(function (name) { s[name] = scripting.getSliderValue(mainWindow, name); });
    ["CropLeftTop", "CropRightBottom", "AfterKeystoningLeftTop", "AfterKeystoningRightBottom",
     "AfterHorizonLeftTop"].forEach(function (name) { s[name] = place(name); });
    return s;
}
function differences(expected, actual) {
    var found = [];
    for (var key in expected)
        if (JSON.stringify(expected[key]) !== JSON.stringify(actual[key]))
            found.push(key + " " + JSON.stringify(actual[key]) + " instead of " + JSON.stringify(expected[key]));
    return found;
}
// "CHECK <what> same", or "CHECK <what> <what differs>", for the test to read.
function logCheck(what, expected, actual) {
    var found = differences(expected, actual);
    scripting.log("CHECK " + what + " " + (found.length ? found.join("; ") : "same"));
}
