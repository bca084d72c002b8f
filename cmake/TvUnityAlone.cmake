# Files kept out of their target's usual unity batches (cmake/TvUnity.cmake).
#
# tv_unity_apart: each file repeats a file-local name of another file of its
# target; the files of one GROUP repeat none of each other's and share a batch.
# A file that comes to clash with one of its group moves to another group or
# a group of its own.
#
# tv_unity_alone: the platform's byte readers and its file replacement, which
# the network library's core compiles too: a program that links both must
# find them in objects of their own, or the linker would take them twice.

tv_unity_apart(shell
    GROUP DocNetModes.cpp ExpertParlour.cpp MemberListBox.cpp TvAppStartup.cpp
    GROUP MemberSelectDlg.cpp ParlourHost.cpp TvDoc.cpp
    GROUP modes/ScreenMenus.cpp
    GROUP TvDocParlours.cpp)

tv_unity_apart(widgets
    GROUP PaiSelectStatic.cpp)

tv_unity_apart(characters
    GROUP PdatDocFile.cpp ThinkDiscard.cpp
    GROUP ThinkReading.cpp
    GROUP ThinkRiichi.cpp
    GROUP ThinkWin.cpp)

tv_unity_apart(chareditor
    GROUP YomiDlg.cpp)

tv_unity_apart(editors/rules
    GROUP RuleKyoku.cpp
    GROUP YakuPropOther.cpp
    GROUP YakuWizard.cpp)

tv_unity_apart(game
    GROUP PlayerOptions.cpp Taku.cpp)

tv_unity_apart(engine
    GROUP EngineTableSetup.cpp PlayStepDecisions.cpp PlayStepResults.cpp
    GROUP PlaySteps.cpp)

tv_unity_apart(net
    GROUP NetEngineRecords.cpp NetGameUnit.cpp
    GROUP NetEngineRole.cpp)

tv_unity_alone(platform
    ByteIO.cpp
    ByteRewrite.cpp
    HexText.cpp
    SafeFile.cpp)

tv_unity_apart(ruletools
    GROUP ScoreQuizDlg.cpp YakumanListCtrl.cpp)

tv_unity_apart(screen
    GROUP ActionBar.cpp AssistantPanel.cpp GameResultDlg.cpp GameScreenHands.cpp ScreenHost.cpp ScreenHostPanels.cpp
    GROUP GameScreenTable.cpp ScoreGraphDlg.cpp ScreenHostTools.cpp
    GROUP ResultTable.cpp TutorialPages.cpp WinDetailDlg.cpp
    GROUP WinResultDlg.cpp
    GROUP WinSummary.cpp)

tv_unity_apart(tests/records
    GROUP SysGameRecordTest.cpp)

tv_unity_apart(tests/game
    GROUP KawaTest.cpp TakuSettlementTest.cpp TakuSnapshotTest.cpp)

tv_unity_apart(tests/net
    GROUP NetEngineMatchTest.cpp YakuChunkTest.cpp
    GROUP NetGameUnitTest.cpp
    GROUP NetHostServiceTest.cpp)

tv_unity_apart(tests/picture
    GROUP JpegTest.cpp)

tv_unity_apart(tests/rules
    GROUP TehaiPartTest.cpp YamaTest.cpp)

tv_unity_apart(tests/ruletools
    GROUP YakumanDocTest.cpp)

tv_unity_apart(tools
    GROUP tvshot/ParlourShots.cpp)
